// The connection to the one configured server: connect and first load, the live stream, and the
// resyncs. Catch-ups are the catch-up part's, the data of another server the ownership's.
import { GotifyError, isTokenRefusal } from '../client/errors';
import type { StreamState } from '../client/stream';
import type { Message } from '../client/types';
import { insertLiveMessage } from '../store/messageMerge';
import { isConfigured, type Settings } from '../store/settings';
import { logWarn } from '../shared/log';
import { createBackoffRetry } from './backoffRetry';
import { backfillMinIntervalMs, maxLoadedMessages, restFetchSize } from './constants';
import type { CatchUps } from './catchUps';
import type { Context } from './context';
import type { Database } from './database';
import type { Delivery } from './delivery';
import { errorMessage } from './errorMessage';
import type { Intake } from './intake';
import type { Markers } from './markers';
import { highestId, lowestId, unionByIdNewestFirst } from './messageLists';
import type { Ownership } from './ownership';
import { serverHostOf, serverOf } from './serverHost';

const streamTokenRejectedText = 'Gotify rejected the client token for the stream.';

export interface Connection {
  connectServer(settings: Settings): Promise<void>;
  closeLiveStream(): void;
  requestResync(force?: boolean): Promise<void>;
  reconnectStream(): void;
  /** The network came back or the machine woke: reconnect at once and catch up. */
  reviveNow(): void;
}

interface ServerChange {
  /** The server the next connect talks to differs from the last one (or there is none). */
  onServerChanged(): void;
}

// Only a refused token waits for the user; a proxy's 502 while the server restarts, a time-out
// or a captive portal's page heal by themselves. A client that cannot be made never would.
const healsByItself = (error: unknown) =>
  !(error instanceof GotifyError && (error.kind === 'auth-error' || error.kind === 'config-error'));

export function createConnection<F>(
  ctx: Context<F>,
  parts: {
    markers: Markers;
    database: Database;
    delivery: Delivery;
    intake: Intake;
    catchUps: CatchUps;
    ownership: Ownership;
    server: ServerChange;
  },
): Connection {
  const { deps, work } = ctx;
  const { markers, database, delivery, intake, catchUps } = parts;

  /** The newest messages and the applications, after a version check. */
  async function fetchRecent(settings: Settings) {
    const client = deps.createClient({ baseUrl: settings.gotifyUrl, token: settings.clientToken });
    await client.ping();
    const [fetched, applications] = await Promise.all([
      client.listMessages(restFetchSize),
      client.listApplications(),
    ]);
    return { fetched: intake.withoutDeleted(fetched), applications };
  }

  function setTrustedHost(host: string | null) {
    if (host === work.trustedHost) return;
    work.trustedHost = host;
    deps.setTrustedHost(host);
  }

  /** Whether the server differs from the last one; a new token for the same one does not. */
  function useServer(settings: Settings | null): boolean {
    const key = settings && serverOf(settings.gotifyUrl);
    const changed = key !== work.serverKey;
    if (changed) {
      work.serverKey = key;
      work.deletedIds = new Set();
      catchUps.reset();
      parts.server.onServerChanged();
    }
    if (!settings) setTrustedHost(null);
    else {
      const host = serverHostOf(settings.gotifyUrl);
      if (host !== null) setTrustedHost(host);
    }
    return changed;
  }

  function closeLiveStream() {
    if (work.stream) {
      work.stream.guard.current = false;
      work.stream.handle.close();
    }
    work.stream = null;
    work.streamOpen = false;
    work.streamConnecting = false;
    work.streamDownSince = null;
    ctx.set({ streamLive: false });
  }

  // Told first, listed after: the notification never waits for the list to be drawn.
  function takeLive(message: Message, untold: boolean) {
    const result = insertLiveMessage([...ctx.get().messages], message, maxLoadedMessages);
    intake.noteSeen([message], work.streamSeenIds);
    if (untold) delivery.deliver(message);
    else if (result.inserted) {
      database.storeSoon(message);
      delivery.deliver(message);
    }
    if (!result.inserted) return;
    ctx.set({ messages: result.messages });
    work.liveArrivals?.push(message);
  }

  function handleLiveMessage(message: Message) {
    const { id } = message;
    if (work.revivedGapIds.delete(id)) return takeLive(message, true);
    // Seen over REST, by the stream, or told already: never listed or told again.
    if (work.restSeenIds.has(id) || work.streamSeenIds.has(id) || work.toldIds.has(id)) return;
    const store = work.messageStore;
    // New messages have ids above all stored ones; one below was stored unless the row went.
    if (!store || id > work.storedHighWater) return takeLive(message, false);
    const attempt = work.connectAttempt;
    store.storedDates([id]).then(
      (stored) => {
        if (work.alive && attempt === work.connectAttempt && !stored.has(id))
          takeLive(message, false);
      },
      (error: unknown) => logWarn('db', 'lookup failed:', error),
    );
  }

  function handleStreamState(state: StreamState, detail?: string) {
    work.streamConnecting = state === 'connecting';
    if (state === 'open') {
      work.streamDownSince = null;
      work.streamOpen = true;
      ctx.set({ streamLive: true });
      catchUps.onStreamOpen();
      return;
    }
    if (state === 'auth-error') {
      work.streamOpen = false;
      work.streamDownSince = null;
      ctx.set({
        streamLive: false,
        connectionState: 'error',
        connectionDetail: detail ?? streamTokenRejectedText,
        tokenRefused: true,
      });
      return;
    }
    if (work.streamOpen && work.streamDownSince === null) {
      work.streamDownSince = deps.now();
      catchUps.openGap('drop');
    }
    work.streamOpen = false;
    ctx.set({ streamLive: false });
  }

  function startLiveStream(settings: Settings) {
    closeLiveStream();
    if (!isConfigured(settings)) return;
    const guard = { current: true };
    const handle = deps.openStream({
      baseUrl: settings.gotifyUrl,
      token: settings.clientToken,
      onMessage: (message) => {
        if (guard.current && work.alive) handleLiveMessage(message);
      },
      onState: (state, detail) => {
        if (guard.current && work.alive) handleStreamState(state, detail);
      },
    });
    work.stream = { handle, guard };
  }

  const connectRetry = createBackoffRetry(ctx);

  // A connect that failed for any reason but a refused token is tried again on the stream's
  // back-off, so the program goes live once the server is back without the user pressing
  // "Retry", even hidden in the tray; the error stays shown meanwhile.
  function retryConnectLater() {
    connectRetry.schedule(() => void connect(ctx.get().settings, true));
  }

  function forgetServer() {
    closeLiveStream();
    useServer(null);
    work.restSeenIds = new Set();
    work.streamSeenIds = new Set();
    work.revivedGapIds = new Set();
    work.highestSeenId = 0;
    work.applicationsById = new Map();
    ctx.set({ connectionState: 'not-configured', messages: [], applications: [] });
  }

  /** The list of a connect: the stored rows with the fetched messages; the store's high-water mark. */
  async function seedFromStore(fetched: readonly Message[]) {
    const store = work.messageStore;
    if (!store) return { list: fetched, highestStored: null };
    try {
      const highestStored = (await store.loadRecent(1))[0]?.id ?? 0;
      work.storedHighWater = highestStored;
      await store.insertMessages(fetched);
      const rows = await store.loadRecent(maxLoadedMessages);
      const list = unionByIdNewestFirst(
        rows.filter((m) => !work.staleRowIds.has(m.id)),
        fetched,
        maxLoadedMessages,
      );
      await database.refreshStoreStats();
      return { list, highestStored };
    } catch (error) {
      logWarn('db', 'seed from store failed:', error);
      return { list: fetched, highestStored: null };
    }
  }

  async function connect(settings: Settings, retrying = false) {
    connectRetry.cancel();
    const attempt = ++work.connectAttempt;
    const isCurrent = () => work.alive && attempt === work.connectAttempt;
    if (!isConfigured(settings)) return forgetServer();
    if (!retrying)
      ctx.set({ connectionState: 'connecting', connectionDetail: null, noOlderRemaining: false });
    // The old server's stream must not feed the new server's list and last seen id.
    if (useServer(settings)) closeLiveStream();
    const arrivals: Message[] = [];
    work.liveArrivals = arrivals;
    try {
      const { fetched, applications } = await fetchRecent(settings);
      if (!isCurrent()) return;
      await parts.ownership.adopt(serverOf(settings.gotifyUrl), fetched);
      if (!isCurrent()) return;
      work.restSeenIds = new Set();
      work.streamSeenIds = new Set(arrivals.map((m) => m.id));
      work.revivedGapIds = new Set();
      work.highestSeenId = highestId(arrivals);
      intake.noteSeen(fetched, work.restSeenIds);
      const { list, highestStored } = await seedFromStore(fetched);
      if (!isCurrent()) return;
      // A delete that completed meanwhile stays done, in the list and in the database.
      const undone = fetched.filter((m) => work.deletedIds.has(m.id)).map((m) => m.id);
      if (undone.length > 0) void database.forgetRows(undone);
      // What the stream brought meanwhile may already have been notified: it stays.
      const shown = intake.withoutDeleted(unionByIdNewestFirst(list, arrivals, maxLoadedMessages));
      ctx.set({ messages: shown, noOlderRemaining: false });
      intake.setApplications(applications);
      ctx.set({ connectionState: 'connected', connectionDetail: null });
      if (work.windowFocused) markers.markLoadedRead(fetched);
      connectRetry.succeeded();
      startLiveStream(settings);
      // What reaches the server between the fetch and the stream's first open is a gap too.
      work.streamDownSince = deps.now();
      catchUps.openGap('connect');
      if (!work.storeHoleSought && highestStored !== null)
        seekStoreHole(highestStored, lowestId(fetched));
      catchUps.onConnected(settings);
    } catch (error) {
      if (!isCurrent()) return;
      closeLiveStream();
      ctx.set({
        connectionState: 'error',
        connectionDetail: errorMessage(error),
        tokenRefused: isTokenRefusal(error),
      });
      if (healsByItself(error)) retryConnectLater();
    } finally {
      if (work.liveArrivals === arrivals) work.liveArrivals = null;
    }
  }

  const connectServer = (settings: Settings) => connect(settings);

  /** What came while the program was not running: between the stored and the fetched ones. */
  function seekStoreHole(highestStored: number, lowestFetched: number | null) {
    work.storeHoleSought = true;
    if (highestStored > 0 && lowestFetched !== null && highestStored < lowestFetched - 1)
      catchUps.openStoreHole(highestStored, lowestFetched);
  }

  /** What a revive found above an open gap is still the gap's to tell of. */
  function holdForGap(fetched: readonly Message[], gapFromId: number) {
    for (const m of fetched)
      if (m.id > gapFromId && !work.restSeenIds.has(m.id) && !work.streamSeenIds.has(m.id))
        work.revivedGapIds.add(m.id);
  }

  async function backfillFromServer(settings: Settings) {
    if (!isConfigured(settings)) return;
    const attempt = work.connectAttempt;
    // A resync races the open gap's own catch-up, which may end last or have failed.
    const gapFromId = work.gapOpen ? work.gapFromId : null;
    try {
      const { fetched, applications } = await fetchRecent(settings);
      if (!work.alive || attempt !== work.connectAttempt) return;
      if (gapFromId !== null && work.gapOpen) holdForGap(fetched, gapFromId);
      intake.takeFetched(fetched, { applications, markRead: true });
    } catch (error) {
      logWarn('stream', 'reconnect backfill failed:', error);
    }
  }

  async function requestResync(force = false) {
    const { settings, connectionState } = ctx.get();
    if (!work.startupDone || !isConfigured(settings)) return;
    if (work.stream && !work.streamOpen && !work.streamConnecting)
      work.stream.handle.reconnectNow();
    if (work.backfillRunning) return;
    if (!force && deps.now() - work.lastBackfillAt < backfillMinIntervalMs) return;
    // Without a stream the last connect failed: connect again (unless one is under way).
    if (!work.stream && connectionState === 'connecting') return;
    work.backfillRunning = true;
    work.lastBackfillAt = deps.now();
    try {
      await (work.stream ? backfillFromServer(settings) : connectServer(settings));
    } finally {
      work.backfillRunning = false;
    }
  }

  return {
    connectServer,
    closeLiveStream,
    requestResync,
    reconnectStream() {
      if (work.stream) work.stream.handle.reconnectNow();
      else void connectServer(ctx.get().settings);
    },
    reviveNow() {
      work.stream?.handle.reconnectNow();
      void requestResync(true);
    },
  };
}
