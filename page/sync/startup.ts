// The start-up load of settings and local state, and what follows it: the tray, then the first
// connect. A load that failed is tried again by "Retry"; one that succeeded is kept.
import { isConfigured } from '../store/settings';
import type { Connection } from './connection';
import type { Context } from './context';
import { errorMessage } from './errorMessage';
import type { Markers } from './markers';
import { tokenProblemOf } from './settingsActions';
import type { HostSync } from './traySync';

export interface Startup {
  load(): Promise<void>;
  /** "Refresh" and "Retry": the start-up load again while it has not succeeded, else a connect. */
  refreshConnection(): Promise<void>;
}

export function createStartup<F>(
  ctx: Context<F>,
  parts: { connection: Connection; host: HostSync; markers: Markers },
): Startup {
  const { deps, work } = ctx;

  const loadSettings = () =>
    deps.settings.loadSettings().then((settings) => {
      if (!work.alive) return;
      work.settingsLoadedOk = true;
      ctx.set({ settings });
      ctx.markSettingsReady();
      // The stream's handshake runs while the local state loads and the tray is told.
      parts.connection.prepareStream(settings);
    });

  const loadLocalState = () =>
    Promise.all([deps.localState.loadLocalState(), deps.localState.loadDataServer()]).then(
      ([localState, server]) => {
        if (!work.alive) return;
        work.dataServer = work.recordedServer = server;
        parts.markers.takeLoaded(localState);
      },
    );

  async function load() {
    const results = await Promise.allSettled([
      work.settingsLoadedOk ? undefined : loadSettings(),
      work.localStateLoaded ? undefined : loadLocalState(),
    ]);
    if (!work.alive) return;
    ctx.set({ tokenProblem: tokenProblemOf(deps.settings) });
    const failed = results.find((r): r is PromiseRejectedResult => r.status === 'rejected');
    if (failed) {
      parts.connection.dropPreparedStream();
      ctx.set({
        settingsLoaded: true,
        connectionState: 'error',
        connectionDetail: errorMessage(failed.reason),
        tokenRefused: false,
      });
      return;
    }
    work.startupDone = true;
    ctx.set({ settingsLoaded: true });
    await parts.host.syncTray(ctx.get().settings);
    if (!work.alive) return;
    const { settings } = ctx.get();
    if (!isConfigured(settings)) {
      ctx.set({ settingsOpen: true, connectionState: 'not-configured' });
      return;
    }
    await parts.connection.connectServer(settings);
  }

  return {
    load,
    async refreshConnection() {
      ctx.set({ refreshing: true });
      try {
        await (work.startupDone ? parts.connection.connectServer(ctx.get().settings) : load());
      } finally {
        ctx.set({ refreshing: false });
      }
    },
  };
}
