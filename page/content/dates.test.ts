import { formatLongDate, formatShortDate } from './dates';

// Local wall-clock times, so the cases hold in every time zone the suite runs in.
const local = (y: number, m: number, d: number, h: number, min: number) =>
  new Date(y, m - 1, d, h, min);
const iso = (date: Date) => date.toISOString();
const time = (date: Date) =>
  date.toLocaleTimeString(undefined, { hour: '2-digit', minute: '2-digit' });

describe('formatShortDate', () => {
  const now = local(2024, 3, 10, 12, 0);

  it('shows the time alone for a date earlier today', () => {
    const date = local(2024, 3, 10, 0, 5);
    expect(formatShortDate(iso(date), now)).toBe(time(date));
  });

  it('adds month and day for yesterday late in the evening', () => {
    const date = local(2024, 3, 9, 23, 59);
    const text = formatShortDate(iso(date), now);
    expect(text).not.toBe(time(date));
    expect(text).toBe(
      date.toLocaleString(undefined, {
        month: 'short',
        day: 'numeric',
        hour: '2-digit',
        minute: '2-digit',
      }),
    );
    expect(text).toContain('9');
  });

  it('same day and month of another year is not today', () => {
    const date = local(2023, 3, 10, 11, 0);
    expect(formatShortDate(iso(date), now)).not.toBe(time(date));
  });

  it('reads Gotify nanosecond dates with offsets', () => {
    expect(
      formatShortDate('2024-03-10T12:34:56.123456789+00:00', new Date('2024-03-10T12:40:00Z')),
    ).toBe(time(new Date('2024-03-10T12:34:56Z')));
  });
});

describe('formatLongDate', () => {
  it('names weekday, month, day and time in local time', () => {
    const date = new Date('2024-03-10T12:34:56.987654321-05:00');
    expect(formatLongDate('2024-03-10T12:34:56.987654321-05:00')).toBe(
      date.toLocaleString(undefined, {
        weekday: 'short',
        month: 'short',
        day: 'numeric',
        hour: '2-digit',
        minute: '2-digit',
      }),
    );
    expect(date.getTime()).toBe(Date.UTC(2024, 2, 10, 17, 34, 56, 987));
  });
});

describe('unparsable dates', () => {
  it.each(['', 'yesterday', '2024-13-45T99:00:00Z'])('%j is shown raw', (text) => {
    expect(formatShortDate(text)).toBe(text);
    expect(formatLongDate(text)).toBe(text);
  });
});
