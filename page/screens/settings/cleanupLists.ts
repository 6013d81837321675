// Which loaded messages each server clean-up would delete, in list order.
import type { Application, Message } from '../../client/types';
import type { LocalState } from '../../store/localState';

const dayMs = 86_400_000;

export const cleanupAgeOptions = [
  { value: 7, text: 'Older than 7 days' },
  { value: 30, text: 'Older than 30 days' },
  { value: 90, text: 'Older than 90 days' },
] as const;

export type CleanupAge = (typeof cleanupAgeOptions)[number]['value'];

export function dismissedMessageIds(messages: readonly Message[], state: LocalState): number[] {
  return messages.filter((m) => state.dismissedIds.has(m.id)).map((m) => m.id);
}

/** The applications that have loaded messages, each once, by name. */
export function applicationsWithMessages(
  messages: readonly Message[],
  applications: readonly Application[],
): Application[] {
  const used = new Set(messages.map((m) => m.appid));
  return applications
    .filter(
      (app, index) => used.has(app.id) && applications.findIndex((a) => a.id === app.id) === index,
    )
    .sort((a, b) => a.name.localeCompare(b.name));
}

export function applicationMessageIds(
  messages: readonly Message[],
  appId: number | null,
): number[] {
  return appId === null ? [] : messages.filter((m) => m.appid === appId).map((m) => m.id);
}

/** Messages dated before `days` before `now`; a date that reads as no time never counts. */
export function olderMessageIds(messages: readonly Message[], days: number, now: number): number[] {
  const cutoff = now - days * dayMs;
  return messages.filter((m) => Date.parse(m.date) < cutoff).map((m) => m.id);
}
