// Server deletes: confirmed, held back five seconds for an undo, then sent one at a time to
// the server they were confirmed for.
import { GotifyError } from '../client/errors';
import type { GotifyClient } from '../client/client';
import { deleteUndoDelayMs } from './constants';
import type { Context } from './context';
import type { Database } from './database';
import {
  deleteConfirmText,
  deleteFailedText,
  deleteImpossibleText,
  pendingDeleteCancelledText,
  pendingDeleteLabel,
  pendingDeleteRefusedText,
} from './deleteTexts';
import { errorMessage } from './errorMessage';
import { withoutAnyMarks } from './markerSets';
import type { Markers } from './markers';
import { serverTargetOf } from './serverTarget';

export interface DeleteActions {
  onDelete(id: number): void;
  onDeleteMany(ids: readonly number[]): void;
  /** The banner's "Undo": nothing is deleted. */
  undoDelete(): void;
  /** The banner's "Delete now". */
  deleteNow(): Promise<void>;
}

export interface Deletes extends DeleteActions {
  /** The connection moved to another server: a pending delete is dropped, with a notice. */
  cancelForServerChange(): void;
  /**
   * Sends a pending delete at once (before quitting); resolves when it and every delete already
   * on its way have been answered.
   */
  flush(): Promise<void>;
}

interface Confirmed {
  ids: readonly number[];
  /** Made at confirm time, so the delete goes to the server it was confirmed for. */
  client: GotifyClient;
  serverKey: string | null;
  /** The stored data it was confirmed among: a server found started anew has other data. */
  dataEpoch: number;
}

// A message the server no longer has is as deleted as it gets.
const isGone = (error: unknown) => error instanceof GotifyError && error.status === 404;

export function createDeletes<F>(
  ctx: Context<F>,
  parts: { database: Database; markers: Markers },
): Deletes {
  const { deps, work } = ctx;
  let pending: Confirmed | null = null;
  let undoTimer: unknown = null;
  // Deletes whose requests are out: quitting waits for them, or they would be cut off unanswered.
  const sending = new Set<Promise<void>>();

  function takePending(): Confirmed | null {
    if (undoTimer !== null) deps.timers.clearTimeout(undoTimer);
    undoTimer = null;
    const taken = pending;
    pending = null;
    if (taken) ctx.set({ pendingDelete: null });
    return taken;
  }
  ctx.onStop(() => void takePending());

  function send(due: Confirmed): Promise<void> {
    const sent = performDelete(due).finally(() => sending.delete(sent));
    sending.add(sent);
    return sent;
  }

  async function performDelete({ ids, client, serverKey, dataEpoch }: Confirmed) {
    const failed: number[] = [];
    for (const id of ids) {
      try {
        await client.deleteMessage(id);
      } catch (error) {
        if (isGone(error)) continue;
        console.warn('[delete] failed', id, error);
        failed.push(id);
      }
    }
    const deleted = ids.filter((id) => !failed.includes(id));
    // Ids name other messages once the list, the rows and the markers are another server's.
    const stillCurrent = work.serverKey === serverKey && work.dataEpoch === dataEpoch;
    if (deleted.length > 0 && stillCurrent) {
      const gone = new Set(deleted);
      deleted.forEach((id) => work.deletedIds.add(id));
      ctx.set((s) => ({ messages: s.messages.filter((m) => !gone.has(m.id)) }));
      deleted.forEach((id) => work.restSeenIds.delete(id));
      await parts.database.forgetRows(deleted);
      parts.markers.updateLocalState((s) => withoutAnyMarks(s, deleted));
    }
    if (failed.length > 0) deps.alert(deleteFailedText(failed.length, ids.length));
  }

  function requestDelete(requested: readonly number[]) {
    const ids = [...new Set(requested)];
    if (ids.length === 0) return;
    if (pending) return deps.alert(pendingDeleteRefusedText);
    const { settings, messages } = ctx.get();
    let client: GotifyClient;
    try {
      client = deps.createClient(serverTargetOf(settings));
    } catch (error) {
      return deps.alert(deleteImpossibleText(errorMessage(error)));
    }
    if (!deps.confirm(deleteConfirmText(ids, messages))) return;
    pending = { ids, client, serverKey: work.serverKey, dataEpoch: work.dataEpoch };
    ctx.set({ pendingDelete: { ids, label: pendingDeleteLabel(ids.length) } });
    undoTimer = deps.timers.setTimeout(() => {
      undoTimer = null;
      const due = takePending();
      if (due) void send(due);
    }, deleteUndoDelayMs);
  }

  async function deleteNow() {
    const due = takePending();
    if (due) await send(due);
  }

  async function flush() {
    await deleteNow();
    // Their failures were reported where they happened; quitting goes ahead whatever they were.
    await Promise.allSettled([...sending]);
  }

  return {
    onDelete: (id) => requestDelete([id]),
    onDeleteMany: requestDelete,
    undoDelete: () => void takePending(),
    deleteNow,
    flush,
    cancelForServerChange() {
      if (takePending()) deps.alert(pendingDeleteCancelledText);
    },
  };
}
