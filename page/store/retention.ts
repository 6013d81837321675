import type { Message } from '../client/types';
import { parseMessageDate } from './messageMerge';

export type RetentionPolicy =
  { mode: 'days'; days: number } | { mode: 'count'; max: number } | { mode: 'off' };

export const defaultRetention: RetentionPolicy = { mode: 'days', days: 30 };
export const retentionDayOptions = [1, 7, 30, 90, 365] as const;
export const retentionCountOptions = [500, 1000, 5000, 20000, 50000] as const;

function positiveNumber(value: unknown): value is number {
  return typeof value === 'number' && value > 0;
}

/** Whole and at least 1: a stored 0.5 must not become 0, which would prune everything. */
export function atLeastOne(value: number): number {
  return Math.max(1, Math.floor(value));
}

/** The stored policy as a valid one; anything unreadable gives `defaultRetention`. */
export function normalizeRetention(value: unknown): RetentionPolicy {
  if (typeof value !== 'object' || value === null) return defaultRetention;
  const policy = value as { mode?: unknown; days?: unknown; max?: unknown };
  if (policy.mode === 'off') return { mode: 'off' };
  if (policy.mode === 'days' && positiveNumber(policy.days))
    return { mode: 'days', days: atLeastOne(policy.days) };
  if (policy.mode === 'count' && positiveNumber(policy.max))
    return { mode: 'count', max: atLeastOne(policy.max) };
  return defaultRetention;
}

const dayMs = 86_400_000;

/** Epoch ms of the oldest date a prune that keeps `days` days at `now` leaves. */
export function oldestKeptDate(days: number, now: number): number {
  return now - atLeastOne(days) * dayMs;
}

/**
 * Of `messages`, those that a prune by `policy` at `now` keeps by their age; a count policy keeps
 * what the caller's bound takes. A date that cannot be read is kept.
 */
export function keptByAge(
  messages: readonly Message[],
  policy: RetentionPolicy,
  now: number,
): readonly Message[] {
  if (policy.mode !== 'days') return messages;
  const oldest = oldestKeptDate(policy.days, now);
  return messages.filter((m) => (parseMessageDate(m.date) ?? oldest) >= oldest);
}
