import { resolveTheme, type ThemeSources } from './theme';

const sources = (windowTheme: () => Promise<string | null>, dark: boolean): ThemeSources => ({
  windowTheme,
  prefersDark: () => dark,
});

describe('resolveTheme', () => {
  it.each([
    ['light', 'dark', true, 'light'],
    ['dark', 'light', false, 'dark'],
    ['system', 'dark', false, 'dark'],
    ['system', 'light', true, 'light'],
    [undefined, 'dark', false, 'dark'],
    ['system', null, true, 'dark'],
    ['system', null, false, 'light'],
    ['bogus', 'sepia', true, 'dark'],
  ] as const)('preference %s, window %s, media dark %s → %s', async (pref, win, dark, want) => {
    expect(
      await resolveTheme(
        pref,
        sources(async () => win, dark),
      ),
    ).toBe(want);
  });

  it('falls back to the media query when the window query fails', async () => {
    const failing = sources(() => Promise.reject(new Error('no portal')), true);
    expect(await resolveTheme('system', failing)).toBe('dark');
  });

  it('does not ask the window for a fixed preference', async () => {
    const windowTheme = vi.fn(async () => 'dark');
    await resolveTheme('light', { windowTheme, prefersDark: () => true });
    expect(windowTheme).not.toHaveBeenCalled();
  });
});
