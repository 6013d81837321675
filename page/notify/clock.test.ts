import { nextTimeOfDay, parseClockTime } from './clock';
import { daylightSavingEves, localReading } from './daylightSaving.fixture';

describe('parseClockTime', () => {
  it.each([
    ['7:05', 425],
    ['07:05', 425],
    ['0:00', 0],
    ['23:59', 1439],
    ['24:00', null],
    ['12:60', null],
    ['7:5', null],
    ['07:05:00', null],
    [' 07:05', null],
    ['07:05 ', null],
    ['007:05', null],
    ['', null],
    [undefined, null],
  ])('reads %j as %s', (text, expected) => {
    expect(parseClockTime(text)).toBe(expected);
  });
});

describe('nextTimeOfDay', () => {
  it.each([
    ['08:59:59 gives today', new Date(2024, 0, 15, 8, 59, 59), new Date(2024, 0, 15, 9, 0)],
    [
      'exactly 09:00 gives tomorrow',
      new Date(2024, 0, 15, 9, 0, 0, 0),
      new Date(2024, 0, 16, 9, 0),
    ],
    ['10:00 gives tomorrow', new Date(2024, 0, 15, 10, 0), new Date(2024, 0, 16, 9, 0)],
    [
      'the last of a month gives the first',
      new Date(2024, 0, 31, 10, 0),
      new Date(2024, 1, 1, 9, 0),
    ],
    [
      'the last of a year gives the first',
      new Date(2024, 11, 31, 23, 0),
      new Date(2025, 0, 1, 9, 0),
    ],
  ])('%s', (_name, now, expected) => {
    expect(nextTimeOfDay(9, 0, now)).toBe(expected.getTime());
  });

  it.each(daylightSavingEves)('keeps 09:00 across the change of %s', (_zone, month, day) => {
    const next = nextTimeOfDay(9, 0, new Date(2024, month, day, 10, 0));
    expect(localReading(next)).toEqual([month, day + 1, 9, 0]);
  });
});
