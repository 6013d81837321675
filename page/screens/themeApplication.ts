// The main window's theme: the preference resolved, written to the document root and told to the
// toast window. While the preference follows the system, each change of the desktop's colour
// scheme resolves it again.
import { emit } from '@framework/core';
import { currentWindow } from '@framework/window';
import { logWarn } from '../shared/log';
import type { ThemePreference } from '../store/settings';
import type { Unsubscribe } from '../sync/deps';
import { resolveTheme, type ResolvedTheme } from '../theme';

export interface ThemeHost {
  resolve(preference: ThemePreference | undefined): Promise<ResolvedTheme>;
  onSystemThemeChanged(handler: () => void): Promise<Unsubscribe>;
  setRootTheme(theme: ResolvedTheme): void;
  broadcast(theme: ResolvedTheme): Promise<void>;
}

export const pageThemeHost: ThemeHost = {
  resolve: (preference) => resolveTheme(preference),
  onSystemThemeChanged: (handler) => currentWindow().onThemeChanged(() => handler()),
  setRootTheme: (theme) => {
    document.documentElement.setAttribute('data-theme', theme);
    // The host's dialogs (a delete's confirmation) are drawn in the same scheme.
    currentWindow()
      .setColorScheme(theme)
      .catch((error: unknown) => logWarn('app', 'colour scheme not reported:', error));
  },
  broadcast: (theme) => emit('toast:theme-changed', theme),
};

const followsSystem = (preference: ThemePreference | undefined) =>
  preference !== 'light' && preference !== 'dark';

/** Gives `applyTheme`: each call replaces what the call before it started. */
export function createThemeApplier(
  host: ThemeHost,
): (preference: ThemePreference | undefined) => void {
  let preferenceTurn = 0;
  let resolutionTurn = 0;
  let removeSubscription: Unsubscribe | null = null;

  return (preference) => {
    const turn = ++preferenceTurn;
    const current = () => turn === preferenceTurn;
    removeSubscription?.();
    removeSubscription = null;

    // Only the newest resolution may write: an older one that finishes late would undo it.
    const applyResolved = () => {
      const resolution = ++resolutionTurn;
      host.resolve(preference).then(
        (theme) => {
          if (!current() || resolution !== resolutionTurn) return;
          host.setRootTheme(theme);
          host
            .broadcast(theme)
            .catch((error: unknown) =>
              logWarn('app', 'broadcast failed:', 'toast:theme-changed', error),
            );
        },
        (error: unknown) => logWarn('app', 'theme resolution failed:', error),
      );
    };

    applyResolved();
    if (!followsSystem(preference)) return;
    host
      .onSystemThemeChanged(() => {
        if (current()) applyResolved();
      })
      .then(
        (remove) => {
          if (current()) removeSubscription = remove;
          else remove();
        },
        () => undefined, // unheard: the theme stays as last resolved until the preference changes
      );
  };
}
