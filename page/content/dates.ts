function parse(text: string): Date | null {
  const date = new Date(text);
  return Number.isNaN(date.getTime()) ? null : date;
}

function sameLocalDay(a: Date, b: Date): boolean {
  return (
    a.getFullYear() === b.getFullYear() &&
    a.getMonth() === b.getMonth() &&
    a.getDate() === b.getDate()
  );
}

// Made once: each toLocale*String call with options builds a formatter anew, a cost every drawn
// row paid again (most of a burst's drawing).
const timeOfDay = new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit' });
const dayAndTime = new Intl.DateTimeFormat(undefined, {
  month: 'short',
  day: 'numeric',
  hour: '2-digit',
  minute: '2-digit',
});
const weekdayDayAndTime = new Intl.DateTimeFormat(undefined, {
  weekday: 'short',
  month: 'short',
  day: 'numeric',
  hour: '2-digit',
  minute: '2-digit',
});

/** The time alone for today, else month, day and time; unparsable text as it came. */
export function formatShortDate(text: string, now: Date = new Date()): string {
  const date = parse(text);
  if (!date) return text;
  return (sameLocalDay(date, now) ? timeOfDay : dayAndTime).format(date);
}

export function formatLongDate(text: string): string {
  const date = parse(text);
  return date ? weekdayDayAndTime.format(date) : text;
}
