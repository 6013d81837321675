// Message ids are unique on one server only: the stored rows, the markers, the stale ids, a
// pending delete and the queued notifications belong to the server they came from. Before the
// messages of another server (or of a new server at the same address) are listed or stored,
// everything of the one before goes.
import type { Message } from '../client/types';
import { emptyLocalState } from '../store/localState';
import { isSameMessageDate } from '../store/messageMerge';
import { logWarn } from '../shared/log';
import type { CatchUps } from './catchUps';
import { forgetSeenIds, type Context } from './context';
import type { Database } from './database';
import type { Delivery } from './delivery';
import type { Markers } from './markers';

export interface Ownership {
  /** A connect to `server` fetched `fetched`: the data of another server goes first. */
  adopt(server: string, fetched: readonly Message[]): Promise<void>;
  /** The stream sent an id stored under another date: `server` started its ids again. */
  restarted(server: string): Promise<void>;
}

export function createOwnership<F>(
  ctx: Context<F>,
  parts: {
    database: Database;
    markers: Markers;
    delivery: Delivery;
    catchUps: CatchUps;
    deletes: { cancelForServerChange(): void };
  },
): Ownership {
  const { work } = ctx;

  /** A stored row with an id the server lists under another date: the ids started again. */
  async function idsReused(fetched: readonly Message[]): Promise<boolean> {
    const store = work.messageStore;
    if (!store || fetched.length === 0) return false;
    try {
      const dates = await store.storedDates(fetched.map((m) => m.id));
      return fetched.some((m) => {
        const stored = dates.get(m.id);
        return stored !== undefined && !isSameMessageDate(stored, m.date);
      });
    } catch (error) {
      logWarn('db', 'lookup failed:', error);
      return false;
    }
  }

  function forgetInMemory() {
    parts.deletes.cancelForServerChange();
    parts.delivery.cancelQueued();
    parts.catchUps.reset();
    work.dataEpoch += 1;
    work.deletedIds = new Set();
    work.toldIds = new Set();
    forgetSeenIds(work);
    work.storedHighWater = 0;
    if (work.storedHighAtOpen !== null) work.storedHighAtOpen = 0;
    ctx.set({ messages: [] });
    parts.markers.updateLocalState(() => emptyLocalState);
  }

  return {
    async adopt(server, fetched) {
      const other = work.dataServer !== null && work.dataServer !== server;
      const forget = other || (await idsReused(fetched));
      if (forget) forgetInMemory();
      await parts.database.belongTo(server, forget);
    },
    async restarted(server) {
      forgetInMemory();
      await parts.database.belongTo(server, true);
    },
  };
}
