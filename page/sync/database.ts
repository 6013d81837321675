// The local message database as the controller uses it: filled, counted, pruned, read back.
import type { Message } from '../client/types';
import { normalizeRetention } from '../store/retention';
import { logWarn } from '../shared/log';
import { highestMessageId, maxLoadedMessages, olderPageSize, pruneIntervalMs } from './constants';
import type { Context } from './context';
import { lowestId, unionByIdNewestFirst } from './messageLists';

export interface Database {
  /** Opens the database at start: stale rows go, the list is seeded, then the first prune. */
  open(): Promise<void>;
  storeMessages(list: readonly Message[]): Promise<void>;
  refreshStoreStats(): Promise<void>;
  /** Prunes by the current policy; a failure is logged with `failureLabel`. */
  prune(failureLabel: string): Promise<void>;
  /** Rows of messages deleted on the server: removed now, or at the next start. */
  forgetRows(ids: readonly number[]): Promise<void>;
  loadOlderMessages(): Promise<void>;
  startPeriodicPrune(): void;
}

export function createDatabase<F>(ctx: Context<F>): Database {
  const { work, deps } = ctx;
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

  async function pruneOnce() {
    const store = work.messageStore;
    if (!store) return;
    await store.pruneByPolicy(normalizeRetention(ctx.get().settings.retention));
    await refreshStoreStats();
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
    async open() {
      try {
        const store = await deps.openMessageStore();
        if (!work.alive) return;
        work.messageStore = store;
        await removeStaleRows();
        const rows = withoutStale(await store.loadRecent(maxLoadedMessages));
        const listed = ctx.get().messages;
        if (listed.length === 0) {
          if (rows.length > 0) ctx.set({ messages: rows });
        } else {
          // A connect or the stream filled the list before the database was open.
          await storeMessages(listed);
        }
        await ctx.settingsReady;
        await pruneOnce();
      } catch (error) {
        logWarn('db', 'init failed:', error);
      }
    },

    storeMessages,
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

    startPeriodicPrune() {
      const handle = deps.timers.setInterval(
        () => void prune('periodic prune failed:'),
        pruneIntervalMs,
      );
      ctx.onStop(() => deps.timers.clearInterval(handle));
    },
  };
}
