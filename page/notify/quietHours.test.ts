import type { QuietHours } from '../store/settings';
import { daylightSavingEves, localReading } from './daylightSaving.fixture';
import { isInQuietHours, quietHoursEnd } from './quietHours';

const window = (start: string, end: string, enabled = true): QuietHours => ({
  enabled,
  start,
  end,
});
const on = (h: number, m: number, s = 0) => new Date(2024, 0, 15, h, m, s);

describe('isInQuietHours', () => {
  it.each([
    ['22:00', '08:00', on(23, 30), true],
    ['22:00', '08:00', on(7, 59, 59), true],
    ['22:00', '08:00', on(22, 0), true],
    ['22:00', '08:00', on(0, 0), true],
    ['22:00', '08:00', on(8, 0), false],
    ['22:00', '08:00', on(21, 59, 59), false],
    ['9:00', '17:00', on(9, 0), true],
    ['9:00', '17:00', on(16, 59, 59), true],
    ['9:00', '17:00', on(17, 0), false],
    ['9:00', '17:00', on(8, 59), false],
    ['12:00', '12:00', on(12, 0), false],
    ['12:00', '12:00', on(3, 0), false],
    ['22:00', '8:0', on(23, 0), false],
    ['25:00', '08:00', on(23, 0), false],
  ])('%s to %s at %s: %s', (start, end, date, expected) => {
    expect(isInQuietHours(window(start, end), date)).toBe(expected);
  });

  it('is never active when disabled or absent', () => {
    expect(isInQuietHours(window('22:00', '08:00', false), on(23, 0))).toBe(false);
    expect(isInQuietHours(undefined, on(23, 0))).toBe(false);
  });
});

describe('quietHoursEnd', () => {
  it.each([
    ['23:30 gives tomorrow', on(23, 30), new Date(2024, 0, 16, 8, 0)],
    ['07:00 gives today', on(7, 0), new Date(2024, 0, 15, 8, 0)],
    [
      'exactly 08:00 gives tomorrow',
      new Date(2024, 0, 15, 8, 0, 0, 0),
      new Date(2024, 0, 16, 8, 0),
    ],
    [
      '07:59:59.999 gives today',
      new Date(2024, 0, 15, 7, 59, 59, 999),
      new Date(2024, 0, 15, 8, 0),
    ],
  ])('with end 08:00, %s', (_name, date, expected) => {
    expect(quietHoursEnd(window('22:00', '08:00'), date)).toEqual(expected);
  });

  it.each(daylightSavingEves)(
    'ends at 08:00 after the daylight-saving night of %s',
    (_zone, month, day) => {
      const end = quietHoursEnd(window('22:00', '08:00'), new Date(2024, month, day, 23, 30));
      expect(localReading(end)).toEqual([month, day + 1, 8, 0]);
    },
  );

  it('gives its date argument when the end does not parse', () => {
    const date = on(23, 30);
    expect(quietHoursEnd(window('22:00', 'late'), date)).toBe(date);
  });
});
