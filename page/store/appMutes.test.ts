import { describe, expect, it } from 'vitest';
import {
  activeAppMutes,
  appMuteExpiry,
  clearAppMute,
  isAppMuted,
  isForeverMute,
  muteForever,
  setAppMute,
  type AppMutes,
} from './appMutes';

const now = 1_700_000_000_000;

describe('app mutes', () => {
  it.each([
    ['before the expiry', now + 1, true],
    ['at the exact expiry time', now, false],
    ['after the expiry', now - 1, false],
    ['forever', muteForever, true],
  ])('an application is muted %s: %s', (_, expiry, muted) => {
    expect(isAppMuted({ '7': expiry }, 7, now)).toBe(muted);
  });

  it('does not mute without an entry or with a hand-edited one', () => {
    expect(isAppMuted(undefined, 7, now)).toBe(false);
    expect(isAppMuted({ '8': now + 1000 }, 7, now)).toBe(false);
    expect(isAppMuted({ '7': 'soon' } as unknown as AppMutes, 7, now)).toBe(false);
    expect(isAppMuted(null as unknown as AppMutes, 7, now)).toBe(false);
  });

  it('reports the stored expiry, expired or not', () => {
    expect(appMuteExpiry({ '7': now - 5 }, 7)).toBe(now - 5);
    expect(appMuteExpiry({}, 7)).toBeNull();
    expect(appMuteExpiry(undefined, 7)).toBeNull();
  });

  it.each([
    [muteForever, true],
    [muteForever + 10, true],
    [muteForever - 1, false],
  ])('isForeverMute(%d) is %s', (expiry, forever) => {
    expect(isForeverMute(expiry)).toBe(forever);
  });

  it('sets and clears entries on copies', () => {
    const mutes: AppMutes = { '1': now };
    const set = setAppMute(mutes, 2, now + 60_000);
    expect(set).toStrictEqual({ '1': now, '2': now + 60_000 });
    expect(clearAppMute(set, 1)).toStrictEqual({ '2': now + 60_000 });
    expect(mutes).toStrictEqual({ '1': now });
    expect(setAppMute(undefined, 3, muteForever)).toStrictEqual({ '3': muteForever });
    expect(clearAppMute(undefined, 3)).toStrictEqual({});
  });

  it('lists the active mutes by ascending application id', () => {
    const mutes = {
      '10': now + 5,
      '9': muteForever,
      '3': now,
      abc: now + 5,
      '': now + 5,
      '4': 'x',
      '100': now + 1,
    } as unknown as AppMutes;
    expect(activeAppMutes(mutes, now)).toStrictEqual([
      { appId: 9, expiry: muteForever },
      { appId: 10, expiry: now + 5 },
      { appId: 100, expiry: now + 1 },
    ]);
    expect(activeAppMutes(undefined, now)).toStrictEqual([]);
  });
});
