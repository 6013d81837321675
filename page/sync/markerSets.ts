// Marker changes on `LocalState`: a change that alters nothing gives the same object back.
import type { LocalState } from '../store/localState';

export type MarkerKey = 'pinnedIds' | 'dismissedIds' | 'readIds';

/** Every id added (`on`) or removed. */
export function withMarks(
  state: LocalState,
  key: MarkerKey,
  ids: readonly number[],
  on: boolean,
): LocalState {
  const current = state[key];
  if (ids.every((id) => current.has(id) === on)) return state;
  const next = new Set(current);
  for (const id of ids) {
    if (on) next.add(id);
    else next.delete(id);
  }
  return { ...state, [key]: next };
}

export function withMarkToggled(state: LocalState, key: MarkerKey, id: number): LocalState {
  return withMarks(state, key, [id], !state[key].has(id));
}

/** The ids gone from all three sets. */
export function withoutAnyMarks(state: LocalState, ids: readonly number[]): LocalState {
  return (['pinnedIds', 'dismissedIds', 'readIds'] as const).reduce(
    (next, key) => withMarks(next, key, ids, false),
    state,
  );
}

/** Every marker of `other` added to `state`. */
export function withMarksOf(state: LocalState, other: LocalState): LocalState {
  return (['pinnedIds', 'dismissedIds', 'readIds'] as const).reduce(
    (next, key) => withMarks(next, key, [...other[key]], true),
    state,
  );
}
