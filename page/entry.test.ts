import { isToastWindow } from './entry';

describe('isToastWindow', () => {
  it.each([
    ['#/toast', true],
    ['#/toast/more', true],
    ['#/toast?x=1', true],
    ['', false],
    ['#', false],
    ['#/', false],
    ['#/settings', false],
    ['#toast', false],
  ])('%s → %s', (hash, want) => {
    expect(isToastWindow(hash)).toBe(want);
  });
});
