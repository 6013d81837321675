import type { Message } from '../client';
import { daylightSavingEves } from '../notify/daylightSaving.fixture';
import { dayCounts, dayGroupOf, groupByDay, msUntilRegroup } from './dayGroups';

// Mid-day on 15 March 2024 local time, whatever zone runs the suite.
const now = new Date(2024, 2, 15, 13, 30);
const at = (day: number, hour = 0, minute = 0, second = 0, ms = 0) =>
  new Date(2024, 2, day, hour, minute, second, ms).getTime();

function message(id: number, date: string): Message {
  return { id, appid: 1, title: `m${id}`, message: '', priority: 5, date };
}

describe('dayGroupOf', () => {
  it.each([
    ['the start of today', at(15), 'today'],
    ['1 ms before today', at(15) - 1, 'yesterday'],
    ['the start of yesterday', at(14), 'yesterday'],
    ['1 ms before yesterday', at(14) - 1, 'last7'],
    ['six days back at its start', at(9), 'last7'],
    ['1 ms before six days back', at(9) - 1, 'older'],
    ['now itself', now.getTime(), 'today'],
    ['the last ms of today', at(16) - 1, 'today'],
    ['the start of tomorrow (future)', at(16), 'today'],
    ['a year ahead (future)', at(15) + 365 * 86_400_000, 'today'],
    ['an invalid date', NaN, 'older'],
  ])('%s', (_name, date, expected) => {
    expect(dayGroupOf(date, now)).toBe(expected);
  });

  it.each(daylightSavingEves)(
    'keeps calendar days across the change of %s',
    (_zone, month, day) => {
      // "now" is early on the day after the change; the eve must still be "yesterday" at its
      // first millisecond, although the changed day is 23 or 25 hours long.
      const later = new Date(2024, month, day + 2, 0, 30);
      const eveStart = new Date(2024, month, day + 1).getTime();
      expect(dayGroupOf(eveStart, later)).toBe('yesterday');
      expect(dayGroupOf(eveStart - 1, later)).toBe('last7');
      expect(dayGroupOf(new Date(2024, month, day + 2).getTime() - 1, later)).toBe('yesterday');
    },
  );
});

describe('groupByDay', () => {
  it('lists groups in display order, leaves empty ones out and keeps the input order', () => {
    const iso = (t: number) => new Date(t).toISOString();
    const messages = [
      message(1, iso(at(16, 9))),
      message(2, iso(at(15, 10))),
      message(3, iso(at(12, 8))),
      message(4, 'not a date'),
      message(5, iso(at(15, 9))),
      message(6, iso(at(1))),
    ];
    const groups = groupByDay(messages, now);
    expect(groups.map((g) => [g.key, g.label, g.items.map((m) => m.id)])).toEqual([
      ['today', 'Today', [1, 2, 5]],
      ['last7', 'Last 7 days', [3]],
      ['older', 'Older', [4, 6]],
    ]);
    expect(dayCounts(groups)).toEqual({ today: 3, last7: 4, all: 6 });
  });

  it('reads Gotify dates with nanoseconds and an offset', () => {
    const [group] = groupByDay([message(1, '2024-03-15T12:00:00.123456789+00:00')], at(16, 12));
    expect(group.key).toBe(dayGroupOf(Date.UTC(2024, 2, 15, 12), at(16, 12)));
  });

  it('counts nothing for no messages', () => {
    expect(dayCounts(groupByDay([], now))).toEqual({ today: 0, last7: 0, all: 0 });
  });
});

describe('msUntilRegroup', () => {
  it.each([
    ['mid-day', now.getTime(), at(16, 0, 0, 5)],
    ['one second before midnight', at(15, 23, 59, 59), at(16, 0, 0, 5)],
    ['just after the regroup moment', at(15, 0, 0, 5, 1), at(16, 0, 0, 5)],
  ])('%s waits for 00:00:05 of the next day', (_name, from, target) => {
    expect(msUntilRegroup(from)).toBe(target - from);
  });

  it.each(daylightSavingEves)('aims at 00:00:05 after the change of %s', (_zone, month, day) => {
    const from = new Date(2024, month, day + 1, 12, 0).getTime();
    expect(from + msUntilRegroup(from)).toBe(new Date(2024, month, day + 2, 0, 0, 5).getTime());
  });
});
