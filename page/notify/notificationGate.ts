// Whether a notification is held back now: manual pause, then snooze, then quiet hours.
import type { Settings } from '../store/settings';
import { isInQuietHours, quietHoursEnd } from './quietHours';

/** The settings that hold notifications back. */
export type GateSettings = Partial<
  Pick<Settings, 'notificationsPaused' | 'notificationsSnoozedUntil' | 'quietHours'>
>;

export type PauseState =
  | { kind: 'none' }
  | { kind: 'manual' }
  | { kind: 'snooze'; until: number }
  | { kind: 'quiet'; until: Date };

export function isSnoozed(until: number | undefined, nowMs: number): boolean {
  return typeof until === 'number' && nowMs < until;
}

export function pauseStateOf(settings: GateSettings, now: Date = new Date()): PauseState {
  if (settings.notificationsPaused === true) return { kind: 'manual' };
  const until = settings.notificationsSnoozedUntil;
  if (until !== undefined && isSnoozed(until, now.getTime())) return { kind: 'snooze', until };
  const quiet = settings.quietHours;
  if (quiet && isInQuietHours(quiet, now))
    return { kind: 'quiet', until: quietHoursEnd(quiet, now) };
  return { kind: 'none' };
}

export function isNotificationGated(settings: GateSettings, now: Date = new Date()): boolean {
  return pauseStateOf(settings, now).kind !== 'none';
}
