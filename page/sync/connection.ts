// The connection to the one configured server: connect and first load, the live stream, and the
// resyncs. Catch-ups are the catch-up part's, the data of another server the ownership's.
import type { ClientOptions } from '../client/client';
import { GotifyError, isTokenRefusal } from '../client/errors';
import type { StreamState } from '../client/stream';
import type { Message } from '../client/types';
import { insertLiveMessage, isSameMessageDate } from '../store/messageMerge';
import { isConfigured, type Settings } from '../store/settings';
import { logWarn } from '../shared/log';
import { createBackoffRetry } from './backoffRetry';
import { backfillMinIntervalMs, maxLoadedMessages, restFetchSize } from './constants';
import type { CatchUps } from './catchUps';
import { forgetSeenIds, type Context, type StreamSlot } from './context';
import type { Database } from './database';
import type { Delivery } from './delivery';
import { errorMessage } from './errorMessage';
import type { Intake } from './intake';
import type { Markers } from './markers';
import { openHeldStream, type HeldStream } from './heldStream';
import { highestId, lowestId, unionByIdNewestFirst } from './messageLists';
import type { Ownership } from './ownership';
import { serverHostOf, serverOf } from './serverHost';
import { sameServerTarget, serverTargetOf } from './serverTarget';

const streamTokenRejectedText = 'Gotify rejected the client token for the stream.';

export interface Connection {
  connectServer(settings: Settings): Promise<void>;
  closeLiveStream(): void;
  requestResync(force?: boolean): Promise<void>;
  reconnectStream(): void;
  /** The network came back or the machine woke: reconnect at once and catch up. */
  reviveNow(): void;
  /** Opens the stream the next connect to these settings takes, before that connect begins. */
  prepareStream(settings: Settings): void;
  dropPreparedStream(): void;
  /**
   * The database is open and `storedHighAtOpen` known: when a connect listed the server's messages
   * before, what came while the program was not running is caught up now.
   */
  storeOpened(): void;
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
  async function fetchRecent(settings: Settings, beforeList?: () => void) {
    const client = deps.createClient(serverTargetOf(settings));
    await client.ping();
    beforeList?.();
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
    if (work.stream) dropStream(work.stream);
    work.stream = null;
    work.streamOpen = false;
    work.streamConnecting = false;
    // A refusal told of that stream only; the next stream, or a connect's own error, tells anew.
    work.streamTokenRefused = false;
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

  /** Frames that come while the data of a server that started its ids again goes. */
  let heldDuringReset: Array<{ message: Message; guard: StreamSlot['guard'] }> | null = null;

  function handleLiveMessage(message: Message, guard: StreamSlot['guard']) {
    if (heldDuringReset) return void heldDuringReset.push({ message, guard });
    const { id } = message;
    if (work.revivedGapIds.delete(id)) return takeLive(message, true);
    const listed = ctx.get().messages.find((m) => m.id === id);
    if (listed) {
      if (!isSameMessageDate(listed.date, message.date)) void takeFromNewInstall(message);
      return;
    }
    // Seen over REST, by the stream, or told already: never listed or told again.
    const seen = work.restSeenIds.has(id) || work.streamSeenIds.has(id) || work.toldIds.has(id);
    const store = work.messageStore;
    // New messages have ids above all stored ones; one below was stored unless the row went.
    if (!store || (!seen && id > work.storedHighWater)) {
      if (!seen) takeLive(message, false);
      return;
    }
    const epoch = work.dataEpoch;
    store.storedDates([id]).then(
      (stored) => {
        if (!work.alive || !guard.current) return;
        if (epoch !== work.dataEpoch) return handleLiveMessage(message, guard);
        const date = stored.get(id);
        if (date === undefined) {
          if (!seen) takeLive(message, false);
        } else if (!isSameMessageDate(date, message.date)) void takeFromNewInstall(message);
      },
      (error: unknown) => logWarn('db', 'lookup failed:', error),
    );
  }

  // An id the server sent before under another date: it was installed again and counts from 1.
  // What the old install left goes as for another server; the new install's messages are listed
  // again by a connect, and this one is new.
  async function takeFromNewInstall(message: Message) {
    const { settings } = ctx.get();
    logWarn('stream', 'a message id came again under another date: the server started anew');
    heldDuringReset = [];
    // A connect under way would list what the old install left.
    work.connectAttempt += 1;
    try {
      await parts.ownership.restarted(serverOf(settings.gotifyUrl));
    } finally {
      const held = heldDuringReset;
      heldDuringReset = null;
      if (work.alive) {
        takeLive(message, false);
        for (const frame of held)
          if (frame.guard.current) handleLiveMessage(frame.message, frame.guard);
        void connect(ctx.get().settings, true);
      }
    }
  }

  function handleStreamState(state: StreamState, detail?: string) {
    work.streamConnecting = state === 'connecting';
    if (state === 'connecting') work.streamTokenRefused = false;
    if (state === 'open') {
      work.streamDownSince = null;
      work.streamOpen = true;
      ctx.set({ streamLive: true });
      catchUps.onStreamOpen();
      return;
    }
    if (state === 'auth-error') {
      work.streamTokenRefused = true;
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
      work.streamDownSince = deps.monotonicNow();
      catchUps.openGap('drop');
    }
    work.streamOpen = false;
    ctx.set({ streamLive: false });
  }

  /**
   * The connect's stream, opened as the connect starts; it becomes the live one at the connect's
   * stream step, as if it had opened there. Until then what it reports waits, so closing it is
   * all that dropping it takes.
   */
  function openStreamBeside(target: ClientOptions): HeldStream {
    return deps.takeEarlyStream(target) ?? openHeldStream(deps.openStream, target);
  }

  function dropStream({ handle, guard }: StreamSlot) {
    guard.current = false;
    handle.close();
  }

  let prepared: { stream: HeldStream; target: ClientOptions } | null = null;
  ctx.onStop(() => dropPreparedStream());

  function dropPreparedStream() {
    prepared?.stream.handle.close();
    prepared = null;
  }

  /** The prepared stream when it goes to the same server with the same token, else a new one. */
  function streamFor(settings: Settings): HeldStream {
    const target = serverTargetOf(settings);
    const ready = prepared;
    prepared = null;
    if (ready && sameServerTarget(ready.target, target)) return ready.stream;
    ready?.stream.handle.close();
    return openStreamBeside(target);
  }

  /** `openBeforeList`: it was open before the list was asked for, so nothing fell between. */
  function goLive(held: HeldStream, openBeforeList: boolean) {
    closeLiveStream();
    const guard = { current: true };
    work.stream = { handle: held.handle, guard };
    // What reaches the server between the fetch and the stream's first open is a gap too.
    if (!openBeforeList) {
      work.streamDownSince = deps.monotonicNow();
      catchUps.openGap('connect');
    }
    held.release({
      onMessage: (message) => {
        if (guard.current && work.alive) handleLiveMessage(message, guard);
      },
      onState: (state, detail) => {
        if (guard.current && work.alive) handleStreamState(state, detail);
      },
    });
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
    forgetSeenIds(work);
    work.applicationsById = new Map();
    ctx.set({ connectionState: 'not-configured', messages: [], applications: [] });
  }

  /** The list of a connect: the stored rows with the fetched messages; the store's high-water mark. */
  async function seedFromStore(fetched: readonly Message[], arrivals: readonly Message[]) {
    const store = work.messageStore;
    if (!store) return fetched;
    try {
      work.storedHighWater = (await store.loadRecent(1))[0]?.id ?? 0;
      // The stream's messages of this connect too: a server found started anew dropped their
      // waiting writes with the old install's data.
      await store.insertMessages([...fetched, ...arrivals]);
      const rows = await store.loadRecent(maxLoadedMessages);
      const list = unionByIdNewestFirst(
        rows.filter((m) => !work.staleRowIds.has(m.id)),
        fetched,
        maxLoadedMessages,
      );
      await database.refreshStoreStats();
      return list;
    } catch (error) {
      logWarn('db', 'seed from store failed:', error);
      return fetched;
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
    const stream = streamFor(settings);
    let streamTaken = false;
    let openBeforeList = false;
    try {
      const { fetched, applications } = await fetchRecent(settings, () => {
        openBeforeList = stream.isOpen();
      });
      if (!isCurrent()) return;
      await parts.ownership.adopt(serverOf(settings.gotifyUrl), fetched);
      if (!isCurrent()) return;
      work.restSeenIds = new Set();
      work.streamSeenIds = new Set(arrivals.map((m) => m.id));
      work.revivedGapIds = new Set();
      work.highestSeenId = highestId(arrivals);
      intake.noteSeen(fetched, work.restSeenIds);
      const list = await seedFromStore(fetched, arrivals);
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
      streamTaken = true;
      goLive(stream, openBeforeList);
      seekStoreHole(lowestId(fetched));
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
      if (!streamTaken) stream.handle.close();
      if (work.liveArrivals === arrivals) work.liveArrivals = null;
    }
  }

  const connectServer = (settings: Settings) => connect(settings);

  /**
   * What came while the program was not running: between the highest id stored before this run
   * pruned anything and the lowest one the first connect listed. Sought once a run.
   */
  function seekStoreHole(lowestListed: number | null) {
    const highestStored = work.storedHighAtOpen;
    if (work.storeHoleSought || highestStored === null) return;
    work.storeHoleSought = true;
    if (highestStored > 0 && lowestListed !== null && highestStored < lowestListed - 1)
      catchUps.openStoreHole(highestStored, lowestListed);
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

  /** The server refused the token: only the user's own retry or a new token tries it again. */
  const tokenRefused = () => work.streamTokenRefused || ctx.get().tokenRefused;

  async function requestResync(force = false) {
    const { settings, connectionState } = ctx.get();
    if (!work.startupDone || !isConfigured(settings)) return;
    if (connectionState === 'error' && tokenRefused()) return;
    if (work.stream && !work.streamOpen && !work.streamConnecting)
      work.stream.handle.reconnectNow();
    if (work.backfillRunning) return;
    if (!force && deps.monotonicNow() - work.lastBackfillAt < backfillMinIntervalMs) return;
    // Without a stream the last connect failed: connect again (unless one is under way).
    if (!work.stream && connectionState === 'connecting') return;
    work.backfillRunning = true;
    work.lastBackfillAt = deps.monotonicNow();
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
      if (ctx.get().connectionState === 'error' && tokenRefused()) return;
      work.stream?.handle.reconnectNow();
      void requestResync(true);
    },
    prepareStream(settings) {
      dropPreparedStream();
      if (!isConfigured(settings)) return;
      const target = serverTargetOf(settings);
      prepared = { stream: openStreamBeside(target), target };
    },
    dropPreparedStream,
    storeOpened() {
      // A connect on its way seeks the hole itself once it has listed.
      if (ctx.get().connectionState !== 'connected') return;
      seekStoreHole(lowestId(ctx.get().messages));
      catchUps.onConnected(ctx.get().settings);
    },
  };
}
