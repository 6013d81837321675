import { currentWindow, type Theme } from '@framework/window';
import type { ThemePreference } from './store/settings';

export type { ThemePreference };
export type ResolvedTheme = Theme;

export interface ThemeSources {
  windowTheme: () => Promise<string | null>;
  prefersDark: () => boolean;
}

const defaultSources: ThemeSources = {
  windowTheme: () => currentWindow().theme(),
  prefersDark: () => window.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false,
};

/** "light" and "dark" stand; anything else follows the window's theme, then the media query. */
export async function resolveTheme(
  preference: ThemePreference | string | undefined,
  sources: ThemeSources = defaultSources,
): Promise<ResolvedTheme> {
  if (preference === 'light' || preference === 'dark') return preference;
  try {
    const answer = await sources.windowTheme();
    if (answer === 'dark' || answer === 'light') return answer;
  } catch {
    // The media query decides below.
  }
  return sources.prefersDark() ? 'dark' : 'light';
}
