// The controller's dependencies in the real main window: the host's services and the page's
// stores. The seams that other parts of the page supply come in as they are.
import { emit, invoke, listen } from '@framework/core';
import { currentWindow } from '@framework/window';
import { createGotifyClient } from '../client/client';
import { openGotifyStream } from '../client/stream';
import {
  loadDataServer,
  loadLocalState,
  loadStaleRowIds,
  resetLocalState,
  saveDataServer,
  saveLocalState,
  saveStaleRowIds,
} from '../store/localStateStore';
import { openMessageStore } from '../store/messageStore';
import {
  loadSettings,
  modifySettings,
  replaceSettings,
  settingsTokenFailure,
  updateSettings,
} from '../store/settingsStore';
import type { MainAppDeps, PageSignalsPort } from './deps';
import { loadingAfter, type EarlyStart } from './earlyStart';

/** What the notification dispatcher, the image caches, the tray bridge, the theme and the backup codec supply. */
export type MainAppSeams = Pick<
  MainAppDeps,
  'notifyMessage' | 'setTrustedHost' | 'warmIcon' | 'subscribeTrayEvents' | 'applyTheme' | 'backup'
>;

const pageSignals: PageSignalsPort = {
  onVisible(handler) {
    const listener = () => {
      if (document.visibilityState === 'visible') handler();
    };
    document.addEventListener('visibilitychange', listener);
    return () => document.removeEventListener('visibilitychange', listener);
  },
  onOnline(handler) {
    window.addEventListener('online', handler);
    return () => window.removeEventListener('online', handler);
  },
  onLeave(handler) {
    window.addEventListener('pagehide', handler);
    return () => window.removeEventListener('pagehide', handler);
  },
};

/** `early`: what the page began before this code loaded, which the controller takes over. */
export function hostMainAppDeps(seams: MainAppSeams, early: EarlyStart | null = null): MainAppDeps {
  const mainWindow = currentWindow();
  return {
    now: () => Date.now(),
    monotonicNow: () => performance.now(),
    timers: {
      setTimeout: (run, ms) => window.setTimeout(run, ms),
      clearTimeout: (handle) => window.clearTimeout(handle as number),
      setInterval: (run, ms) => window.setInterval(run, ms),
      clearInterval: (handle) => window.clearInterval(handle as number),
    },
    createClient: (options) => createGotifyClient(options),
    openStream: (options) => openGotifyStream(options),
    takeEarlyStream: (target) => early?.takeStream(target) ?? null,
    settings: {
      loadSettings: loadingAfter(early, loadSettings),
      updateSettings,
      modifySettings,
      replaceSettings,
      tokenFailure: settingsTokenFailure,
    },
    localState: {
      loadLocalState,
      saveLocalState,
      resetLocalState,
      loadStaleRowIds,
      saveStaleRowIds,
      loadDataServer,
      saveDataServer,
    },
    openMessageStore,
    invoke: (command, args) => invoke(command, args),
    listen: (event, handler) => listen(event, (e) => handler(e.payload)),
    emit,
    focus: {
      isFocused: () => mainWindow.isFocused(),
      onFocusChanged: (handler) => mainWindow.onFocusChanged(handler),
    },
    page: pageSignals,
    confirm: (text) => window.confirm(text),
    alert: (text) => window.alert(text),
    ...seams,
  };
}
