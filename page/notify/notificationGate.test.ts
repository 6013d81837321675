import { isNotificationGated, pauseStateOf } from './notificationGate';

const now = new Date(2024, 0, 15, 23, 0);
const quietHours = { enabled: true, start: '22:00', end: '08:00' };
const quietEnd = new Date(2024, 0, 16, 8, 0);

describe('pauseStateOf', () => {
  it.each([
    ['nothing set', {}, { kind: 'none' }],
    [
      'paused and snoozed',
      { notificationsPaused: true, notificationsSnoozedUntil: now.getTime() + 1 },
      { kind: 'manual' },
    ],
    [
      'snoozed inside quiet hours',
      { notificationsSnoozedUntil: now.getTime() + 60_000, quietHours },
      { kind: 'snooze', until: now.getTime() + 60_000 },
    ],
    ['a snooze ending now', { notificationsSnoozedUntil: now.getTime() }, { kind: 'none' }],
    [
      'a snooze ending now, in quiet hours',
      { notificationsSnoozedUntil: now.getTime(), quietHours },
      { kind: 'quiet', until: quietEnd },
    ],
    ['quiet hours', { quietHours }, { kind: 'quiet', until: quietEnd }],
    ['quiet hours disabled', { quietHours: { ...quietHours, enabled: false } }, { kind: 'none' }],
    ['paused false', { notificationsPaused: false }, { kind: 'none' }],
  ])('%s', (_name, settings, expected) => {
    expect(pauseStateOf(settings, now)).toEqual(expected);
  });
});

describe('isNotificationGated', () => {
  afterEach(() => vi.useRealTimers());

  it('uses the current time', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2024, 0, 15, 7, 59, 59));
    expect(isNotificationGated({ quietHours })).toBe(true);
    vi.setSystemTime(new Date(2024, 0, 15, 8, 0));
    expect(isNotificationGated({ quietHours })).toBe(false);
  });
});
