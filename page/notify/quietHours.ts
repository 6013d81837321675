import type { QuietHours } from '../store/settings';
import { nextClockTime, parseClockTime } from './clock';

/** Active from `start` up to, not including, `end`; past midnight when start > end. */
export function isInQuietHours(quietHours: QuietHours | undefined, date: Date): boolean {
  if (quietHours?.enabled !== true) return false;
  const start = parseClockTime(quietHours.start);
  const end = parseClockTime(quietHours.end);
  if (start === null || end === null || start === end) return false;
  const t = date.getHours() * 60 + date.getMinutes();
  return start < end ? start <= t && t < end : t >= start || t < end;
}

/** The next local moment at which the window ends; `date` itself when the end does not parse. */
export function quietHoursEnd(quietHours: QuietHours, date: Date): Date {
  const end = parseClockTime(quietHours.end);
  if (end === null) return date;
  return nextClockTime(Math.floor(end / 60), end % 60, date);
}
