// Read, pinned and dismissed markers: changed on the newest local state, saved single flight.
import type { Message } from '../client/types';
import type { LocalState } from '../store/localState';
import { logWarn } from '../shared/log';
import type { Context } from './context';
import { withMarks, withMarksOf, withMarkToggled } from './markerSets';

export interface MarkerActions {
  onTogglePin(id: number): void;
  onToggleDismiss(id: number): void;
  onSetPinnedMany(ids: readonly number[], pinned: boolean): void;
  onSetDismissedMany(ids: readonly number[], dismissed: boolean): void;
  onMarkReadMany(ids: readonly number[]): void;
  onMarkAllRead(): void;
}

export interface Markers extends MarkerActions {
  updateLocalState(change: (state: LocalState) => LocalState): void;
  /** Every given message (default: the loaded list) is read from now on. */
  markLoadedRead(list?: readonly Message[]): void;
  /** The stored markers loaded; those made before (focus at start reads the list) join them. */
  takeLoaded(loaded: LocalState): void;
}

export function createMarkers<F>(ctx: Context<F>): Markers {
  function updateLocalState(change: (state: LocalState) => LocalState) {
    const current = ctx.get().localState;
    const next = change(current);
    if (next === current) return;
    ctx.set({ localState: next });
    // Markers that never loaded stay in memory: saving them would wipe the stored ones.
    if (ctx.work.localStateLoaded) save(next);
  }

  function save(state: LocalState) {
    ctx.deps.localState
      .saveLocalState(state)
      .catch((error: unknown) => logWarn('app', 'local state save failed:', error));
  }

  const markRead = (ids: readonly number[]) =>
    updateLocalState((s) => withMarks(s, 'readIds', ids, true));

  return {
    updateLocalState,
    takeLoaded(loaded) {
      const merged = withMarksOf(loaded, ctx.get().localState);
      ctx.work.localStateLoaded = true;
      ctx.set({ localState: merged });
      if (merged !== loaded) save(merged);
    },
    markLoadedRead: (list = ctx.get().messages) => markRead(list.map((m) => m.id)),
    onTogglePin: (id) => updateLocalState((s) => withMarkToggled(s, 'pinnedIds', id)),
    onToggleDismiss: (id) => updateLocalState((s) => withMarkToggled(s, 'dismissedIds', id)),
    onSetPinnedMany: (ids, pinned) =>
      updateLocalState((s) => withMarks(s, 'pinnedIds', ids, pinned)),
    onSetDismissedMany: (ids, dismissed) =>
      updateLocalState((s) => withMarks(s, 'dismissedIds', ids, dismissed)),
    onMarkReadMany: markRead,
    onMarkAllRead: () => markRead(ctx.get().messages.map((m) => m.id)),
  };
}
