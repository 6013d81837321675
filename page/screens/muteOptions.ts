import { nextTimeOfDay } from '../notify/clock';
import { isForeverMute, muteForever } from '../store/appMutes';

export const quickDurationsMs = [900_000, 3_600_000, 14_400_000] as const;

/** Until the next 09:00 local time; exactly at 09:00 that is tomorrow's. */
export function msUntilNineAm(now: number = Date.now()): number {
  return nextTimeOfDay(9, 0, new Date(now)) - now;
}

export interface MuteOption {
  label: string;
  /** Worked out when the option is chosen, so a menu left open never mutes for a stale span. */
  durationMs(now: number): number;
}

export const muteOptions: readonly MuteOption[] = [
  { label: '15 minutes', durationMs: () => quickDurationsMs[0] },
  { label: '1 hour', durationMs: () => quickDurationsMs[1] },
  { label: '4 hours', durationMs: () => quickDurationsMs[2] },
  { label: 'Until 9 AM', durationMs: msUntilNineAm },
  { label: 'Forever', durationMs: () => muteForever },
];

export function muteLabel(expiry: number, locale?: string): string {
  if (isForeverMute(expiry)) return 'Muted forever';
  const until = new Date(expiry).toLocaleString(locale, {
    month: 'short',
    day: 'numeric',
    hour: '2-digit',
    minute: '2-digit',
  });
  return `Muted until ${until}`;
}
