import { describe, expect, it } from 'vitest';
import { normalizeNotificationSound } from './notificationSound';
import {
  clampBottomOffset,
  clampDismissSeconds,
  clampMaxStack,
  normalizeDismissMode,
  normalizeOverflowMode,
  normalizeToastPlacement,
  roundBottomOffset,
  toastPlacements,
} from './toastSettings';

describe('normalizeNotificationSound', () => {
  const defaults = { enabled: false, volume: 45, mode: 'all', preset: 'chime' };

  it.each([
    ['absent', undefined, defaults],
    ['null', null, defaults],
    ['a text', 'loud', defaults],
    ['volume 45.4', { volume: 45.4 }, { ...defaults, volume: 45 }],
    ['volume 45.5', { volume: 45.5 }, { ...defaults, volume: 46 }],
    ['volume 150', { volume: 150 }, { ...defaults, volume: 100 }],
    ['volume -3', { volume: -3 }, { ...defaults, volume: 0 }],
    ['volume null', { volume: null }, defaults],
    ['volume "loud"', { volume: 'loud' }, defaults],
    ['volume "80"', { volume: '80' }, defaults],
    ['enabled true', { enabled: true }, { ...defaults, enabled: true }],
    ['enabled "false"', { enabled: 'false' }, defaults],
    ['enabled 1', { enabled: 1 }, defaults],
    ['an unknown mode', { mode: 'some' }, defaults],
    ['an unknown preset', { preset: 'bell' }, defaults],
    [
      'a whole valid value',
      { enabled: true, volume: 70, mode: 'critical-only', preset: 'alert' },
      { enabled: true, volume: 70, mode: 'critical-only', preset: 'alert' },
    ],
  ])('%s', (_, value, expected) => {
    const sound = normalizeNotificationSound(value);
    expect(sound).toStrictEqual(expected);
    expect(Object.keys(sound)).toEqual(['enabled', 'volume', 'mode', 'preset']);
  });
});

describe('numeric clamps', () => {
  it.each([
    [undefined, 6],
    [NaN, 6],
    [Infinity, 6],
    ['10', 6],
    [1, 2],
    [2.5, 3],
    [61, 60],
    [7.49, 7],
  ])('clampDismissSeconds(%j) is %d', (value, expected) => {
    expect(clampDismissSeconds(value)).toBe(expected);
  });

  it.each([
    [undefined, 3],
    [0, 1],
    [9, 8],
    [2.5, 3],
    [9.6, 8],
    [-Infinity, 3],
    ['5', 3],
  ])('clampMaxStack(%j) is %d', (value, expected) => {
    expect(clampMaxStack(value)).toBe(expected);
  });

  it.each([
    [612.4, 500, 500],
    [-250, -200, -200],
    [12.5, 12.5, 13],
    [-12.5, -12.5, -12],
    [undefined, 0, 0],
    ['40', 0, 0],
  ])('bottom offset %j reads as %d and saves as %d', (value, read, saved) => {
    expect(clampBottomOffset(value)).toBe(read);
    expect(roundBottomOffset(value)).toBe(saved);
  });
});

describe('whitelists', () => {
  it('keeps each of the six placements', () => {
    for (const { id } of toastPlacements) expect(normalizeToastPlacement(id)).toBe(id);
  });

  it.each(['', 'center', 'Top-Left', 'bottom right', null, 3])(
    'placement %j is bottom-right',
    (value) => {
      expect(normalizeToastPlacement(value)).toBe('bottom-right');
    },
  );

  it.each([
    ['queue', 'queue'],
    ['displace', 'displace'],
    ['Queue', 'displace'],
    [undefined, 'displace'],
  ])('overflow mode %j acts as %s', (value, expected) => {
    expect(normalizeOverflowMode(value)).toBe(expected);
  });

  it.each([
    ['custom', 'custom'],
    ['priority', 'priority'],
    ['CUSTOM', 'priority'],
    [undefined, 'priority'],
  ])('dismiss mode %j acts as %s', (value, expected) => {
    expect(normalizeDismissMode(value)).toBe(expected);
  });
});
