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
