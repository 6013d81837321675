// Local-only message markers and their stored form in "local_state.json" under "state".

export interface LocalState {
  readonly pinnedIds: ReadonlySet<number>;
  readonly dismissedIds: ReadonlySet<number>;
  readonly readIds: ReadonlySet<number>;
}

export const emptyLocalState: LocalState = {
  pinnedIds: new Set(),
  dismissedIds: new Set(),
  readIds: new Set(),
};

/** Each list of message ids sorted ascending by value. */
export interface StoredLocalState {
  pinned: number[];
  dismissed: number[];
  read: number[];
}

function sortedIds(ids: ReadonlySet<number>): number[] {
  return [...ids].sort((a, b) => a - b);
}

// A hand-edited file may hold anything: a list that is not an array, and an entry that is not a
// number, count as nothing.
function idSet(list: unknown): Set<number> {
  return new Set(
    Array.isArray(list) ? list.filter((id): id is number => typeof id === 'number') : [],
  );
}

export function toStoredLocalState(state: LocalState): StoredLocalState {
  return {
    pinned: sortedIds(state.pinnedIds),
    dismissed: sortedIds(state.dismissedIds),
    read: sortedIds(state.readIds),
  };
}

export function fromStoredLocalState(stored: unknown): LocalState {
  const lists: Partial<Record<keyof StoredLocalState, unknown>> =
    typeof stored === 'object' && stored !== null ? stored : {};
  return {
    pinnedIds: idSet(lists.pinned),
    dismissedIds: idSet(lists.dismissed),
    readIds: idSet(lists.read),
  };
}
