import { formatTime, pauseBadgeText, snoozeLabel } from './pauseLabels';

const now = new Date(2024, 0, 15, 12, 0).getTime();
const minute = 60_000;

describe('snoozeLabel', () => {
  it.each([
    [14 * minute + 1000, 'Snoozed 15m'],
    [59 * minute, 'Snoozed 59m'],
    [60 * minute, 'Snoozed 1h'],
    [61 * minute, 'Snoozed 1h 1m'],
    [59 * minute + 1, 'Snoozed 1h'],
    [25 * 60 * minute, 'Snoozed 25h'],
    [-5 * minute, 'Snoozed 0m'],
  ])('ends in %s ms: %s', (left, label) => {
    expect(snoozeLabel(now + left, now)).toBe(label);
  });
});

describe('pauseBadgeText', () => {
  const eight = new Date(2024, 0, 16, 8, 5);
  it.each([
    [{ kind: 'none' } as const, null],
    [{ kind: 'manual' } as const, 'paused'],
    [{ kind: 'snooze', until: now + 4 * 60 * minute } as const, 'snoozed 4h'],
    [{ kind: 'snooze', until: now + 90 * minute } as const, 'snoozed 1h 30m'],
    [{ kind: 'quiet', until: eight } as const, `quiet until ${formatTime(eight)}`],
  ])('%j', (state, text) => {
    expect(pauseBadgeText(state, now)).toBe(text);
  });
});

describe('formatTime', () => {
  it.each([
    [new Date(2024, 0, 16, 8, 5), /^8:05\sAM$/],
    [new Date(2024, 0, 16, 20, 0), /^8:00\sPM$/],
  ])('writes %s without a padded hour', (date, pattern) => {
    expect(formatTime(date, 'en-US')).toMatch(pattern);
  });
});
