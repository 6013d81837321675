import type { PauseState } from './notificationGate';

/** Local time in the user's locale: plain numeric hour, two-digit minute. */
export function formatTime(date: Date, locale?: string): string {
  return date.toLocaleTimeString(locale, { hour: 'numeric', minute: '2-digit' });
}

export function snoozeLabel(until: number, nowMs: number = Date.now()): string {
  const minutes = Math.ceil(Math.max(0, until - nowMs) / 60_000);
  if (minutes < 60) return `Snoozed ${minutes}m`;
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  return rest === 0 ? `Snoozed ${hours}h` : `Snoozed ${hours}h ${rest}m`;
}

/** The header badge's text, or null when nothing is held back. */
export function pauseBadgeText(state: PauseState, nowMs: number = Date.now()): string | null {
  switch (state.kind) {
    case 'none':
      return null;
    case 'manual':
      return 'paused';
    case 'snooze':
      return snoozeLabel(state.until, nowMs).toLowerCase();
    case 'quiet':
      return `quiet until ${formatTime(state.until)}`;
  }
}
