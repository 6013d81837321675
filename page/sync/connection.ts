// The connection to the one configured server: connect and first load, the live stream, the
// catch-up after every stream gap, and the resyncs.
import { GotifyError, isTokenRefusal } from '../client/errors';
import { streamBackoffMs, type StreamState } from '../client/stream';
import type { Application, Message } from '../client/types';
import { insertLiveMessage, mergeBackfill } from '../store/messageMerge';
import { normalizeRetention } from '../store/retention';
import { isConfigured, type Settings } from '../store/settings';
import { logWarn } from '../shared/log';
import { backfillMinIntervalMs, maxLoadedMessages, restFetchSize } from './constants';
import type { Context } from './context';
import type { Database } from './database';
import type { Delivery } from './delivery';
import { errorMessage } from './errorMessage';
import { fetchMessagesAfter, gapFetchBound } from './gapFetch';
import type { Markers } from './markers';
import { highestId, unionByIdNewestFirst } from './messageLists';
import { serverHostOf } from './serverHost';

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

const serverKeyOf = (settings: Settings) => `${settings.gotifyUrl.trim()}\n${settings.clientToken}`;

export function createConnection<F>(
  ctx: Context<F>,
  parts: { markers: Markers; database: Database; delivery: Delivery; server: ServerChange },
): Connection {
  const { deps, work } = ctx;
  const { markers, database, delivery } = parts;

  /** The newest messages and the applications, after a version check. */
  async function fetchRecent(settings: Settings) {
    const client = deps.createClient({ baseUrl: settings.gotifyUrl, token: settings.clientToken });
    await client.ping();
    const [fetched, applications] = await Promise.all([
      client.listMessages(restFetchSize),
      client.listApplications(),
    ]);
    return { fetched: withoutDeleted(fetched), applications };
  }

  function withoutDeleted(messages: readonly Message[]): Message[] {
    return messages.filter((m) => !work.deletedIds.has(m.id));
  }

  function setApplications(applications: readonly Application[]) {
    work.applicationsById = new Map(applications.map((app) => [app.id, app]));
    ctx.set({ applications });
    for (const app of applications) if (app.image) deps.warmIcon(app.image);
  }

  function noteSeen(messages: readonly Message[], by: Set<number>) {
    for (const m of messages) by.add(m.id);
    work.highestSeenId = Math.max(work.highestSeenId, highestId(messages));
  }

  function setTrustedHost(host: string | null) {
    if (host === work.trustedHost) return;
    work.trustedHost = host;
    deps.setTrustedHost(host);
  }

  /** Whether the server differs from the last one. */
  function useServer(settings: Settings | null): boolean {
    const key = settings && serverKeyOf(settings);
    const changed = key !== work.serverKey;
    if (changed) {
      work.serverKey = key;
      work.deletedIds = new Set();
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

  function handleLiveMessage(message: Message) {
    const seen = work.restSeenIds.has(message.id);
    const untold = work.revivedGapIds.delete(message.id);
    const result = insertLiveMessage([...ctx.get().messages], message, maxLoadedMessages);
    if (result.inserted) {
      ctx.set({ messages: result.messages });
      work.liveArrivals?.push(message);
    }
    noteSeen([message], work.streamSeenIds);
    if (untold) return delivery.deliver(message);
    if (seen || !result.inserted) return;
    void database.storeMessages([message]).then(database.refreshStoreStats);
    delivery.deliver(message);
  }

  /** From here until the next open, what the server receives is caught up after the gap. */
  function startGap() {
    work.streamDownSince = deps.now();
    work.gapFromId = work.highestSeenId;
  }

  function handleStreamState(state: StreamState, detail?: string) {
    work.streamConnecting = state === 'connecting';
    if (state === 'open') {
      const gapStart = work.streamDownSince;
      work.streamDownSince = null;
      work.streamOpen = true;
      ctx.set({ streamLive: true });
      if (gapStart !== null) void catchUpAfterGap(ctx.get().settings, work.gapFromId);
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
    if (work.streamOpen && work.streamDownSince === null) startGap();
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

  function cancelConnectRetry() {
    if (work.connectRetryTimer !== null) deps.timers.clearTimeout(work.connectRetryTimer);
    work.connectRetryTimer = null;
  }
  ctx.onStop(cancelConnectRetry);

  // A server that is down or not reachable yet is tried again on the stream's back-off, so the
  // program goes live once it is up without the user pressing "Retry".
  function retryConnectLater() {
    const delay = streamBackoffMs[Math.min(work.connectRetries, streamBackoffMs.length - 1)];
    work.connectRetries += 1;
    work.connectRetryTimer = deps.timers.setTimeout(() => {
      work.connectRetryTimer = null;
      void connectServer(ctx.get().settings);
    }, delay);
  }

  async function connectServer(settings: Settings) {
    cancelConnectRetry();
    const attempt = ++work.connectAttempt;
    const isCurrent = () => work.alive && attempt === work.connectAttempt;
    if (!isConfigured(settings)) {
      closeLiveStream();
      useServer(null);
      work.restSeenIds = new Set();
      work.streamSeenIds = new Set();
      work.revivedGapIds = new Set();
      work.highestSeenId = 0;
      work.applicationsById = new Map();
      ctx.set({ connectionState: 'not-configured', messages: [], applications: [] });
      return;
    }
    ctx.set({ connectionState: 'connecting', connectionDetail: null, noOlderRemaining: false });
    // The old server's stream must not feed the new server's list and last seen id.
    if (useServer(settings)) closeLiveStream();
    const arrivals: Message[] = [];
    work.liveArrivals = arrivals;
    try {
      const { fetched, applications } = await fetchRecent(settings);
      if (!isCurrent()) return;
      work.restSeenIds = new Set();
      work.streamSeenIds = new Set(arrivals.map((m) => m.id));
      work.revivedGapIds = new Set();
      work.highestSeenId = highestId(arrivals);
      noteSeen(fetched, work.restSeenIds);
      let list: readonly Message[] = fetched;
      const store = work.messageStore;
      if (store) {
        try {
          await store.insertMessages(fetched);
          const rows = await store.loadRecent(maxLoadedMessages);
          list = unionByIdNewestFirst(
            rows.filter((m) => !work.staleRowIds.has(m.id)),
            fetched,
            maxLoadedMessages,
          );
          await database.refreshStoreStats();
        } catch (error) {
          logWarn('db', 'seed from store failed:', error);
          list = fetched;
        }
        if (!isCurrent()) return;
      }
      // What the stream brought meanwhile may already have been notified: it stays.
      ctx.set({ messages: unionByIdNewestFirst(list, arrivals, maxLoadedMessages) });
      setApplications(applications);
      ctx.set({ connectionState: 'connected', connectionDetail: null });
      if (work.windowFocused) markers.markLoadedRead(fetched);
      work.connectRetries = 0;
      startLiveStream(settings);
      // What reaches the server between the fetch and the stream's first open is a gap too.
      startGap();
    } catch (error) {
      if (!isCurrent()) return;
      closeLiveStream();
      ctx.set({
        connectionState: 'error',
        connectionDetail: errorMessage(error),
        tokenRefused: isTokenRefusal(error),
      });
      if (error instanceof GotifyError && error.kind === 'network-error') retryConnectLater();
    } finally {
      if (work.liveArrivals === arrivals) work.liveArrivals = null;
    }
  }

  /** Fetched messages join the list, the database and the REST-seen ids; the connection holds. */
  function takeFetched(fetched: readonly Message[], applications: readonly Application[]) {
    noteSeen(fetched, work.restSeenIds);
    ctx.set((s) => ({ messages: mergeBackfill([...s.messages], fetched, maxLoadedMessages) }));
    setApplications(applications);
    ctx.set({ connectionState: 'connected', connectionDetail: null });
    if (work.windowFocused) markers.markLoadedRead(fetched);
    void database.storeMessages(fetched).then(database.refreshStoreStats);
  }

  /** What a revive found above an open gap is still the gap's to tell of. */
  function holdForGap(fetched: readonly Message[], gapFromId: number) {
    for (const m of fetched)
      if (m.id > gapFromId && !work.restSeenIds.has(m.id) && !work.streamSeenIds.has(m.id))
        work.revivedGapIds.add(m.id);
  }

  async function backfillFromServer(settings: Settings, revived = false) {
    if (!isConfigured(settings)) return;
    const attempt = work.connectAttempt;
    // A wake or the network coming back races the stream's own catch-up, which may end last.
    const gapFromId = revived && work.streamDownSince !== null ? work.gapFromId : null;
    try {
      const { fetched, applications } = await fetchRecent(settings);
      if (!work.alive || attempt !== work.connectAttempt) return;
      if (gapFromId !== null) holdForGap(fetched, gapFromId);
      takeFetched(fetched, applications);
    } catch (error) {
      logWarn('stream', 'reconnect backfill failed:', error);
    }
  }

  // However short the gap, what the server received meanwhile is fetched and, being new to the
  // user, notified like a live message.
  async function catchUpAfterGap(settings: Settings, afterId: number) {
    if (!isConfigured(settings)) return;
    const attempt = work.connectAttempt;
    try {
      const client = deps.createClient({
        baseUrl: settings.gotifyUrl,
        token: settings.clientToken,
      });
      const bound = gapFetchBound(normalizeRetention(settings.retention));
      const [found, applications] = await Promise.all([
        fetchMessagesAfter(client, afterId, bound),
        client.listApplications(),
      ]);
      if (!work.alive || attempt !== work.connectAttempt) return;
      const fetched = withoutDeleted(found);
      const missed = fetched.filter(
        (m) =>
          !work.streamSeenIds.has(m.id) &&
          (!work.restSeenIds.has(m.id) || work.revivedGapIds.has(m.id)),
      );
      missed.forEach((m) => work.revivedGapIds.delete(m.id));
      takeFetched(fetched, applications);
      delivery.deliverMissed(missed);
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
      await (work.stream ? backfillFromServer(settings, force) : connectServer(settings));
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
