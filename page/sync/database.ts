// The local message database as the controller uses it: filled, counted, pruned, read back.
import type { Message } from '../client/types';
import { normalizeRetention } from '../store/retention';
import { logWarn } from '../shared/log';
import {
  highestMessageId,
  maxLoadedMessages,
  maxInsertTries,
  olderPageSize,
  pruneIntervalMs,
} from './constants';
import type { Context } from './context';
import { withoutAnyMarks } from './markerSets';
import type { Markers } from './markers';
import { lowestId, unionByIdNewestFirst } from './messageLists';

export interface Database {
  /**
   * Opens the database at start: stale rows go, the list is seeded, `afterRead` learns the highest
   * stored id, then the first prune.
   */
  open(afterRead: () => void): Promise<void>;
  storeMessages(list: readonly Message[]): Promise<void>;
  /**
   * A live message is stored with the others that arrive while a write runs, in one batch; a
   * batch that failed is tried again with the next write.
   */
  storeSoon(message: Message): void;
  /** Resolves once every live message that waits has been written (or given up). */
  writeWaiting(): Promise<void>;
  /** The page is going: what waits is sent at once, beside a write under way. */
  sendWaitingNow(): void;
  refreshStoreStats(): Promise<void>;
  /** Prunes by the current policy; a failure is logged with `failureLabel`. */
  prune(failureLabel: string): Promise<void>;
  /** Rows of messages deleted on the server: removed now, or at the next start. */
  forgetRows(ids: readonly number[]): Promise<void>;
  loadOlderMessages(): Promise<void>;
  startPeriodicPrune(): void;
  /**
   * The stored data belongs to `server` from now on; with `forget`, every row and stale id of the
   * one before goes first (once the database is open, if it is not yet).
   */
  belongTo(server: string, forget: boolean): Promise<void>;
}

export function createDatabase<F>(ctx: Context<F>, markers: Markers): Database {
  const { work, deps } = ctx;
  /** Live messages still to be written, with the writes each has failed. */
  let waiting: Array<{ message: Message; failures: number }> = [];
  let writing: Promise<void> | null = null;
  const withoutStale = (rows: Message[]) =>
    work.staleRowIds.size === 0 ? rows : rows.filter((m) => !work.staleRowIds.has(m.id));

  async function storeMessages(list: readonly Message[]) {
    const store = work.messageStore;
    if (!store || list.length === 0) return;
    try {
      await store.insertMessages(list);
    } catch (error) {
      logWarn('db', 'insert failed:', error);
    }
  }

  async function refreshStoreStats() {
    const store = work.messageStore;
    if (!store) return;
    try {
      const [count, oldest] = await Promise.all([store.countMessages(), store.oldestMessageDate()]);
      ctx.set({ storedMessageCount: count, oldestStoredDate: oldest });
    } catch (error) {
      logWarn('db', 'stats refresh failed:', error);
    }
  }

  // A failed batch is tried again with the next write rather than at once: the database that
  // refused it is unlikely to take it a moment later.
  async function storeWaiting() {
    let failed: typeof waiting = [];
    while (waiting.length > 0 && work.messageStore) {
      const store = work.messageStore;
      const epoch = work.dataEpoch;
      const batch = failed.concat(waiting);
      waiting = [];
      failed = [];
      try {
        await store.insertMessages(batch.map((entry) => entry.message));
      } catch (error) {
        // What the data of a server that went held is not tried again among the next one's.
        if (epoch === work.dataEpoch) failed = keepForRetry(batch, error);
      }
    }
    waiting = failed.concat(waiting);
    // Before the counts are read again, so that a message that comes meanwhile starts a write.
    writing = null;
    await refreshStoreStats();
  }

  function keepForRetry(batch: typeof waiting, error: unknown): typeof waiting {
    const kept = batch.map(({ message, failures }) => ({ message, failures: failures + 1 }));
    const given = kept.filter((entry) => entry.failures >= maxInsertTries);
    if (given.length > 0)
      logWarn('db', `insert failed ${maxInsertTries} times; ${given.length} not stored:`, error);
    return kept.filter((entry) => entry.failures < maxInsertTries);
  }

  function writeWaiting(): Promise<void> {
    if (writing) return writing.then(() => (waiting.length > 0 ? writeWaiting() : undefined));
    if (waiting.length === 0 || !work.messageStore) return Promise.resolve();
    writing = storeWaiting();
    return writing;
  }

  /**
   * Markers of messages that are neither listed nor stored any more go, so the file stays small.
   * Not before a connect listed the server's messages: until then the list tells nothing.
   */
  async function pruneMarkers() {
    const store = work.messageStore;
    if (!store || !work.localStateLoaded || ctx.get().connectionState !== 'connected') return;
    const { pinnedIds, dismissedIds, readIds } = ctx.get().localState;
    const marked = [...new Set([...pinnedIds, ...dismissedIds, ...readIds])];
    if (marked.length === 0) return;
    const stored = await store.storedDates(marked);
    const listed = new Set(ctx.get().messages.map((m) => m.id));
    const gone = marked.filter((id) => !stored.has(id) && !listed.has(id));
    if (gone.length > 0) markers.updateLocalState((s) => withoutAnyMarks(s, gone));
  }

  async function pruneOnce() {
    const store = work.messageStore;
    if (!store) return;
    await store.pruneByPolicy(normalizeRetention(ctx.get().settings.retention));
    await refreshStoreStats();
    await pruneMarkers();
  }

  async function prune(failureLabel: string) {
    // Before the stored policy is known the default one would delete history it keeps.
    if (!work.settingsLoadedOk) return;
    try {
      await pruneOnce();
    } catch (error) {
      logWarn('db', failureLabel, error);
    }
  }

  async function saveStaleRows() {
    try {
      await deps.localState.saveStaleRowIds([...work.staleRowIds]);
    } catch (error) {
      logWarn('app', 'local state save failed:', error);
    }
  }

  // Rows of another server go before anything of this one is stored; the file names the new
  // server only once they are gone, so a failure is mended by the next connect or start.
  async function settleOwnRows() {
    const store = work.messageStore;
    if (!store || work.dataServer === null) return;
    try {
      if (work.rowsOfOtherServer) {
        await store.clearMessages();
        work.rowsOfOtherServer = false;
        await refreshStoreStats();
      }
      if (work.recordedServer === work.dataServer) return;
      await deps.localState.saveDataServer(work.dataServer);
      work.recordedServer = work.dataServer;
    } catch (error) {
      logWarn('db', 'clearing the messages of the server before failed:', error);
    }
  }

  async function removeStaleRows() {
    const store = work.messageStore;
    // Unreadable: nothing is known to be stale, and the markers' own load reports the file.
    const ids = await deps.localState.loadStaleRowIds().catch((): number[] => []);
    ids.forEach((id) => work.staleRowIds.add(id));
    if (!store || work.staleRowIds.size === 0) return;
    try {
      await store.deleteMessages([...work.staleRowIds]);
      work.staleRowIds.clear();
      await saveStaleRows();
    } catch (error) {
      logWarn('db', 'delete failed:', error);
    }
  }

  return {
    async open(afterRead) {
      try {
        const store = await deps.openMessageStore();
        if (!work.alive) return;
        work.messageStore = store;
        await removeStaleRows();
        await settleOwnRows();
        const found = await store.loadRecent(maxLoadedMessages);
        const rows = withoutStale(found);
        const listed = ctx.get().messages;
        if (listed.length === 0) {
          if (rows.length > 0) ctx.set({ messages: rows });
        } else {
          // A connect or the stream filled the list before the database was open.
          await storeMessages(listed);
        }
        work.storedHighAtOpen = found[0]?.id ?? 0;
        afterRead();
        void writeWaiting();
        await ctx.settingsReady;
        await pruneOnce();
      } catch (error) {
        logWarn('db', 'init failed:', error);
      }
    },

    storeMessages,
    storeSoon(message) {
      waiting.push({ message, failures: 0 });
      if (!writing) void writeWaiting();
    },
    writeWaiting,
    sendWaitingNow() {
      // Without a database the batch waits for its open; storeMessages sends at once.
      if (!work.messageStore) return;
      const batch = waiting.map((entry) => entry.message);
      waiting = [];
      void storeMessages(batch);
    },
    refreshStoreStats,
    prune,

    async forgetRows(ids) {
      const store = work.messageStore;
      try {
        if (!store) throw new Error('the message database is not open');
        await store.deleteMessages(ids);
        await refreshStoreStats();
      } catch (error) {
        logWarn('db', 'delete failed:', error);
        ids.forEach((id) => work.staleRowIds.add(id));
        await saveStaleRows();
      }
    },

    async loadOlderMessages() {
      const store = work.messageStore;
      if (!store) return;
      const bound = lowestId(ctx.get().messages) ?? highestMessageId;
      ctx.set({ loadingOlder: true });
      try {
        const found = await store.loadOlder(bound, olderPageSize);
        const rows = withoutStale(found);
        if (rows.length === 0) ctx.set({ noOlderRemaining: true });
        else
          ctx.set((s) => ({
            messages: unionByIdNewestFirst(s.messages, rows),
            noOlderRemaining: found.length < olderPageSize,
          }));
      } catch (error) {
        logWarn('db', 'loadOlder failed:', error);
      } finally {
        ctx.set({ loadingOlder: false });
      }
    },

    async belongTo(server, forget) {
      work.dataServer = server;
      if (forget) {
        // Live messages of the server before that wait for a write belong to it too.
        waiting = [];
        work.rowsOfOtherServer = true;
        work.staleRowIds.clear();
        await saveStaleRows();
      }
      await settleOwnRows();
    },

    startPeriodicPrune() {
      const handle = deps.timers.setInterval(
        () => void prune('periodic prune failed:'),
        pruneIntervalMs,
      );
      ctx.onStop(() => deps.timers.clearInterval(handle));
    },
  };
}
