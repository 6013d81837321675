import { daylightSavingEves } from '../notify/daylightSaving.fixture';
import { muteForever } from '../store/appMutes';
import { msUntilNineAm, muteLabel, muteOptions } from './muteOptions';

const at = (hour: number, minute = 0, second = 0, ms = 0) =>
  new Date(2024, 0, 15, hour, minute, second, ms).getTime();

describe('msUntilNineAm', () => {
  it.each([
    ['08:30', at(8, 30), 1_800_000],
    ['08:59:59.999', at(8, 59, 59, 999), 1],
    ['09:00:00.000 gives the next day', at(9), 86_400_000],
    ['09:00:00.001', at(9, 0, 0, 1), 86_399_999],
    ['21:00', at(21), 43_200_000],
    ['00:00', at(0), 32_400_000],
  ])('%s', (_name, now, expected) => {
    expect(msUntilNineAm(now)).toBe(expected);
  });

  it.each(daylightSavingEves)('at 21:00 on the eve of %s lands on 09:00', (_zone, month, day) => {
    const now = new Date(2024, month, day, 21, 0).getTime();
    const end = new Date(now + msUntilNineAm(now));
    expect([end.getDate(), end.getHours(), end.getMinutes()]).toEqual([day + 1, 9, 0]);
  });
});

describe('muteOptions', () => {
  it('hands the exact durations, "Until 9 AM" from the moment it is chosen', () => {
    expect(muteOptions.map((option) => [option.label, option.durationMs(at(8, 30))])).toEqual([
      ['15 minutes', 900_000],
      ['1 hour', 3_600_000],
      ['4 hours', 14_400_000],
      ['Until 9 AM', 1_800_000],
      ['Forever', 9_007_199_254_740_991],
    ]);
    expect(muteOptions[3].durationMs(at(21))).toBe(43_200_000);
  });
});

describe('muteLabel', () => {
  it.each([
    ['forever', muteForever, 'Muted forever'],
    ['beyond forever', muteForever + 10, 'Muted forever'],
    ['a date in the future', new Date(2030, 5, 7, 14, 5).getTime(), 'Muted until Jun 7, 02:05 PM'],
    ['a date in the past', new Date(2020, 0, 3, 9, 0).getTime(), 'Muted until Jan 3, 09:00 AM'],
  ])('%s', (_name, expiry, expected) => {
    expect(muteLabel(expiry, 'en-US')).toBe(expected);
  });
});
