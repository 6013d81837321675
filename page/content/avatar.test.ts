import { avatarHue, avatarInitials } from './avatar';

describe('avatarHue', () => {
  it.each([
    [1, 137],
    [3, 51],
    [0, 0],
    [-1, 223],
    [360, 0],
    [-1000, 160],
  ])('%i → %i', (id, hue) => {
    expect(avatarHue(id)).toBe(hue);
  });
});

describe('avatarInitials', () => {
  it.each<[string | undefined, string]>([
    [undefined, '?'],
    ['', '?'],
    ['   ', '?'],
    ['gotify', 'G'],
    ['  backup   job  ', 'BJ'],
    ['home assistant server', 'HA'],
    ['a\tb', 'AB'],
    ['😀 smile', '😀S'],
    ['𝒜lpha', '𝒜'],
    ['éclair', 'É'],
  ])('%j → %j', (name, want) => {
    expect(avatarInitials(name)).toBe(want);
  });
});
