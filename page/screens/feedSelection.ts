// The feed's selection: which messages are selected, which one is active (shown and the
// keyboard cursor) and the fixed end of a Shift range. Every operation returns a new state.

export interface FeedSelection {
  /** In the order the ids were added. */
  readonly selected: readonly number[];
  readonly active: number | null;
  readonly anchor: number | null;
  /**
   * Whether a missing active message is replaced by the first visible one. True on first show
   * and after the active message left the list; an explicit clear turns it off, so a cleared
   * selection stays cleared.
   */
  readonly autoActivate: boolean;
}

export const initialSelection: FeedSelection = {
  selected: [],
  active: null,
  anchor: null,
  autoActivate: true,
};

export interface SelectModifiers {
  shiftKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
}

export function selectOne(selection: FeedSelection, id: number): FeedSelection {
  return { ...selection, selected: [id], active: id, anchor: id };
}

export function toggleSelected(selection: FeedSelection, id: number): FeedSelection {
  const selected = selection.selected.includes(id)
    ? selection.selected.filter((other) => other !== id)
    : [...selection.selected, id];
  return { ...selection, selected, active: id, anchor: id };
}

/** Everything between the range's start and `id` in visible order; the start stays the anchor. */
export function selectRange(
  selection: FeedSelection,
  id: number,
  order: readonly number[],
): FeedSelection {
  const from = selection.anchor ?? selection.active ?? id;
  const fromIndex = order.indexOf(from);
  const toIndex = order.indexOf(id);
  if (fromIndex < 0 || toIndex < 0) return selectOne(selection, id);
  const selected = order.slice(Math.min(fromIndex, toIndex), Math.max(fromIndex, toIndex) + 1);
  return { ...selection, selected, active: id, anchor: from };
}

export function selectAll(selection: FeedSelection, order: readonly number[]): FeedSelection {
  if (selection.active !== null || order.length === 0)
    return { ...selection, selected: [...order] };
  return { ...selection, selected: [...order], active: order[0], anchor: order[0] };
}

export function collapseSelection(selection: FeedSelection): FeedSelection {
  return { ...selection, selected: selection.active === null ? [] : [selection.active] };
}

export function clearSelection(): FeedSelection {
  return { selected: [], active: null, anchor: null, autoActivate: false };
}

/** A click (or Enter/Space) on a row: Shift extends, Ctrl or Cmd toggles, else select alone. */
export function selectFromRow(
  selection: FeedSelection,
  id: number,
  modifiers: SelectModifiers,
  order: readonly number[],
): FeedSelection {
  if (modifiers.shiftKey) return selectRange(selection, id, order);
  if (modifiers.ctrlKey || modifiers.metaKey) return toggleSelected(selection, id);
  return selectOne(selection, id);
}

export interface FeedView {
  /** Ids of every loaded message. */
  listIds: ReadonlySet<number>;
  /** Visible pinned ids, then the visible others, in the order they are drawn. */
  order: readonly number[];
  visibleIds: ReadonlySet<number>;
  /** Listed ids that the filter's query or chips hide. */
  filteredOutIds: ReadonlySet<number>;
}

/** The first id after `id` in `order` that is still visible, else the last one before it. */
function visibleNeighbour(
  id: number,
  order: readonly number[],
  visibleIds: ReadonlySet<number>,
): number | null {
  const index = order.indexOf(id);
  if (index < 0) return null;
  const after = order.slice(index + 1).find((other) => visibleIds.has(other));
  if (after !== undefined) return after;
  for (let i = index - 1; i >= 0; i--) if (visibleIds.has(order[i])) return order[i];
  return null;
}

/**
 * Brings the selection in line with what the feed shows. Selected ids that are not visible
 * are dropped, so no action reaches a message the user cannot see. An active message that left
 * the list gives way to the first visible one (not selected). One hidden otherwise than by the
 * filter's query or chips (a dismiss) gives way to its visible neighbour in `shownOrder`, the
 * order last drawn, which is selected when nothing else is. A feed without an active message
 * activates the first visible one while `autoActivate` holds. Returns the same object when
 * nothing changes.
 */
export function reconcileSelection(
  selection: FeedSelection,
  view: FeedView,
  shownOrder: readonly number[] = view.order,
): FeedSelection {
  let next = selection;
  if (next.selected.some((id) => !view.visibleIds.has(id)))
    next = { ...next, selected: next.selected.filter((id) => view.visibleIds.has(id)) };
  const first = view.order.length > 0 ? view.order[0] : null;
  const active = next.active;
  if (active !== null && !view.listIds.has(active))
    next = { ...next, active: first, autoActivate: true };
  else if (active !== null && !view.visibleIds.has(active) && !view.filteredOutIds.has(active)) {
    const neighbour = visibleNeighbour(active, shownOrder, view.visibleIds) ?? first;
    if (neighbour === null) next = { ...next, active: null, anchor: null, autoActivate: true };
    else if (next.selected.length === 0) next = selectOne(next, neighbour);
    else next = { ...next, active: neighbour, anchor: neighbour };
  }
  if (next.active === null && next.autoActivate && first !== null) next = selectOne(next, first);
  return next;
}
