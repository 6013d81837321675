import { describe, expect, it } from 'vitest';
import { clampToastStyle, maxToastMonitorLength, sanitizeSettings } from './sanitizeSettings';

describe('sanitizeSettings', () => {
  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['dismiss seconds 1 stays 1', { toastDismissSeconds: 1 }, { toastDismissSeconds: 1 }],
    ['dismiss seconds 150 is 120', { toastDismissSeconds: 150 }, { toastDismissSeconds: 120 }],
    [
      'dismiss seconds 7.5 is not rounded',
      { toastDismissSeconds: 7.5 },
      { toastDismissSeconds: 7.5 },
    ],
    ['stack 0 is 1', { toastMaxStack: 0 }, { toastMaxStack: 1 }],
    ['stack 3.7 is not rounded', { toastMaxStack: 3.7 }, { toastMaxStack: 3.7 }],
    ['offset -1000 is -200', { toastBottomOffset: -1000 }, { toastBottomOffset: -200 }],
    [
      'a number given as text',
      { toastMaxStack: '5', notificationsSnoozedUntil: '1700000000000' },
      {},
    ],
    [
      'a style out of range, a boolean and an unknown key',
      { toastStyle: { cardPadding: 100, cardGap: true, shimmer: 3 } },
      { toastStyle: { cardPadding: 28, cardGap: true } },
    ],
    [
      'a style without a usable key',
      { toastStyle: { cardPadding: '4', shimmer: 1 } },
      { toastStyle: {} },
    ],
    ['a style that is a list', { toastStyle: [1, 2] }, {}],
    [
      'sound volume 150 alone',
      { notificationSound: { volume: 150 } },
      { notificationSound: { enabled: false, volume: 100, mode: 'all', preset: 'chime' } },
    ],
    ['a sound with only an unknown mode', { notificationSound: { mode: 'loud' } }, {}],
    [
      'a URL with blanks keeps its blanks',
      { gotifyUrl: '  https://push.example.com  ' },
      { gotifyUrl: '  https://push.example.com  ' },
    ],
    ['a file URL', { gotifyUrl: 'file:///etc/passwd' }, {}],
    ['a URL that is no URL', { gotifyUrl: 'push.example.com' }, {}],
    ['empty mutes', { appMutes: {} }, {}],
    [
      'mutes with a number and a text',
      { appMutes: { '3': 1700000000000, '4': 'soon' } },
      { appMutes: { '3': 1700000000000 } },
    ],
    [
      'quiet hours with an empty start',
      { quietHours: { enabled: true, start: '', end: '7:00' } },
      {},
    ],
    [
      'quiet hours that are no clock times, and extra fields',
      { quietHours: { enabled: false, start: 'noon', end: '7:00', days: [1] } },
      { quietHours: { enabled: false, start: 'noon', end: '7:00' } },
    ],
    [
      'an unknown theme, placement and tab',
      { themePreference: 'blue', toastPlacement: 'middle', lastSettingsTab: 'x' },
      {},
    ],
    [
      'token, retention and unknown keys',
      { clientToken: 'secret', retention: { mode: 'off' }, somethingNew: 1 },
      {},
    ],
    ['an empty monitor id', { toastMonitor: '' }, { toastMonitor: '' }],
    ['an over-long monitor id', { toastMonitor: 'x'.repeat(maxToastMonitorLength + 1) }, {}],
  ])('%s', (_, value, expected) => {
    expect(sanitizeSettings(value)).toStrictEqual(expected);
  });

  it('ignores mute keys that every object inherits', () => {
    const parsed = JSON.parse('{"appMutes": {"__proto__": 5, "constructor": 6, "7": 8}}') as Record<
      string,
      unknown
    >;
    const result = sanitizeSettings(parsed);
    expect(result.appMutes).toStrictEqual({ '7': 8 });
    expect(Object.getPrototypeOf(result.appMutes)).toBe(Object.prototype);
    const onlyProto = JSON.parse('{"appMutes": {"__proto__": 5}}') as Record<string, unknown>;
    expect(sanitizeSettings(onlyProto)).toStrictEqual({});
  });

  it('writes every key it keeps in the order of its table', () => {
    const all = {
      notificationSound: { enabled: true, volume: 60, mode: 'critical-only', preset: 'alert' },
      lastSettingsTab: 'data',
      appMutes: { '1': 2 },
      toastStyle: { bodyClamp: 2 },
      toastDismissSeconds: 8,
      toastDismissMode: 'custom',
      toastOverflowMode: 'queue',
      toastMaxStack: 4,
      toastBottomOffset: 12,
      toastPlacement: 'top-left',
      toastMonitor: 'HDMI-1',
      useNativeNotifications: true,
      themePreference: 'dark',
      quietHours: { enabled: true, start: '22:00', end: '7:00' },
      notificationsSnoozedUntil: 1700000000000,
      notificationsPaused: true,
      gotifyUrl: 'https://push.example.com',
    };
    expect(Object.keys(sanitizeSettings(all))).toEqual(Object.keys(all).reverse());
  });
});

describe('clampToastStyle', () => {
  it('keeps the style keys in table order, booleans on any row', () => {
    const style = clampToastStyle({
      badgeRadius: -3,
      appNameUppercase: false,
      cardShadowAlpha: 0.9,
      titleSize: true,
    });
    expect(style).toStrictEqual({
      cardShadowAlpha: 0.8,
      appNameUppercase: false,
      titleSize: true,
      badgeRadius: 0,
    });
    expect(Object.keys(style)).toEqual([
      'cardShadowAlpha',
      'appNameUppercase',
      'titleSize',
      'badgeRadius',
    ]);
  });

  it('clamps the uppercase row as 0..1 and drops what is no finite number', () => {
    expect(
      clampToastStyle({ appNameUppercase: 5, cardGap: NaN, cardRadius: Infinity }),
    ).toStrictEqual({
      appNameUppercase: 1,
    });
  });
});
