// What the main window starts before the code of its screens has loaded: the settings load and,
// once the settings name a server and a token, the connect's stream, held (heldStream.ts) until
// the controller's connect takes it. The controller takes both as if it had begun them itself.
import type { ClientOptions } from '../client/client';
import type { GotifyStream, StreamOptions } from '../client/stream';
import { isConfigured, type Settings } from '../store/settings';
import { openHeldStream, type HeldStream } from './heldStream';
import { sameServerTarget, serverTargetOf } from './serverTarget';

export interface EarlyStart {
  /** The first settings load: the controller's first load takes it instead of loading again. */
  readonly settings: Promise<Settings>;
  /**
   * The stream opened for these settings, once: another server or token, or a second ask, gets
   * null, and a stream for another target is closed.
   */
  takeStream(target: ClientOptions): HeldStream | null;
}

export function beginEarlyStart(deps: {
  loadSettings(): Promise<Settings>;
  openStream(options: StreamOptions): GotifyStream;
}): EarlyStart {
  let opened: { held: HeldStream; target: ClientOptions } | null = null;
  let taken = false;
  const settings = deps.loadSettings();
  settings.then(
    (loaded) => {
      if (taken || !isConfigured(loaded)) return;
      const target = serverTargetOf(loaded);
      opened = { held: openHeldStream(deps.openStream, target), target };
    },
    // The controller's load reports the failure.
    () => undefined,
  );
  return {
    settings,
    takeStream(target) {
      taken = true;
      const early = opened;
      opened = null;
      if (!early) return null;
      if (sameServerTarget(early.target, target)) return early.held;
      early.held.handle.close();
      return null;
    },
  };
}

/** A settings load whose first call takes the early one's result; a later one ("Retry") loads. */
export function loadingAfter(
  early: EarlyStart | null,
  loadSettings: () => Promise<Settings>,
): () => Promise<Settings> {
  let first = early?.settings ?? null;
  return () => {
    const loading = first ?? loadSettings();
    first = null;
    return loading;
  };
}
