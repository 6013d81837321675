import { describe, expect, it } from 'vitest';
import { emptyLocalState, fromStoredLocalState, toStoredLocalState } from './localState';

describe('stored local state', () => {
  it('sorts ids by value, not as text', () => {
    const stored = toStoredLocalState({
      pinnedIds: new Set([100, 9, 10]),
      dismissedIds: new Set([2]),
      readIds: new Set(),
    });
    expect(stored).toStrictEqual({ pinned: [9, 10, 100], dismissed: [2], read: [] });
  });

  it.each([
    ['only pinned', { pinned: [3, 1] }, [1, 3], [], []],
    ['nothing', undefined, [], [], []],
    ['null', null, [], [], []],
    ['lists that are not arrays', { pinned: 'x', dismissed: { 1: 1 }, read: 5 }, [], [], []],
    ['entries that are not numbers', { read: [1, '2', null, 3] }, [], [], [1, 3]],
  ])('reads %s', (_, stored, pinned, dismissed, read) => {
    const state = fromStoredLocalState(stored);
    expect([...state.pinnedIds].sort()).toEqual(pinned);
    expect([...state.dismissedIds]).toEqual(dismissed);
    expect([...state.readIds]).toEqual(read);
  });

  it('round-trips', () => {
    const state = { pinnedIds: new Set([5]), dismissedIds: new Set([6, 7]), readIds: new Set([8]) };
    expect(fromStoredLocalState(toStoredLocalState(state))).toStrictEqual(state);
    expect(toStoredLocalState(emptyLocalState)).toStrictEqual({
      pinned: [],
      dismissed: [],
      read: [],
    });
  });
});
