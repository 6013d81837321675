import { toastDurationMs } from './toastDuration';

describe('toastDurationMs', () => {
  const byPriority = { mode: 'priority' as const, customSeconds: 30 };

  it.each([
    [10, 12_000],
    [8, 12_000],
    [7, 8_000],
    [6, 8_000],
    [5, 6_000],
    [3, 6_000],
    [2, 4_000],
    [0, 4_000],
    [-1, 4_000],
    [undefined, 4_000],
    [null, 4_000],
    [Number.NaN, 4_000],
  ])('priority %s lasts %i ms', (priority, ms) => {
    expect(toastDurationMs(priority, byPriority)).toBe(ms);
  });

  it.each([
    [1, 2_000],
    [2, 2_000],
    [7.5, 8_000],
    [60, 60_000],
    [90, 60_000],
    [Number.NaN, 6_000],
    [Number.POSITIVE_INFINITY, 6_000],
  ])('custom %s seconds last %i ms whatever the priority', (seconds, ms) => {
    expect(toastDurationMs(9, { mode: 'custom', customSeconds: seconds })).toBe(ms);
  });
});
