// Local clock times and calendar-day steps. Days are stepped by calendar date, never by
// 86,400,000 ms, so a daylight-saving change does not move a clock time.

/** Minutes after midnight of "H:MM" or "HH:MM", or null. */
export function parseClockTime(text: unknown): number | null {
  if (typeof text !== 'string') return null;
  const m = /^(\d{1,2}):(\d{2})$/.exec(text);
  if (!m) return null;
  const hour = Number(m[1]);
  const minute = Number(m[2]);
  return hour <= 23 && minute <= 59 ? hour * 60 + minute : null;
}

/** The first local hour:minute:00.000 strictly after `now`: today's, else tomorrow's. */
export function nextClockTime(hour: number, minute: number, now: Date): Date {
  const y = now.getFullYear();
  const m = now.getMonth();
  const d = now.getDate();
  const today = new Date(y, m, d, hour, minute, 0, 0);
  return today.getTime() > now.getTime() ? today : new Date(y, m, d + 1, hour, minute, 0, 0);
}

/** Epoch milliseconds of the next local hour:minute strictly after `now`. */
export function nextTimeOfDay(hour: number, minute: number, now: Date = new Date()): number {
  return nextClockTime(hour, minute, now).getTime();
}
