import { isEditableTarget } from './editableTarget';
import {
  clearSelection,
  collapseSelection,
  selectAll,
  selectOne,
  selectRange,
  type FeedSelection,
} from './feedSelection';

export interface FeedKeyPress {
  key: string;
  shiftKey: boolean;
  altKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  repeat: boolean;
  defaultPrevented: boolean;
  target: EventTarget | null;
}

export interface FeedKeyContext {
  selection: FeedSelection;
  /** The visible order: the drawn order of the visible messages. */
  order: readonly number[];
  pinnedIds: ReadonlySet<number>;
  dismissedIds: ReadonlySet<number>;
  modalOpen: boolean;
}

export type FeedKeyAction =
  | { kind: 'select'; selection: FeedSelection }
  | { kind: 'delete'; ids: number[] }
  | { kind: 'markRead'; ids: number[] }
  | { kind: 'setPinned'; ids: number[]; on: boolean }
  | { kind: 'setDismissed'; ids: number[]; on: boolean };

const nextKeys = new Set(['j', 'J', 'ArrowDown']);
const previousKeys = new Set(['k', 'K', 'ArrowUp']);

function movePosition(key: string, index: number, count: number): number | null {
  if (nextKeys.has(key)) return index < 0 ? 0 : Math.min(index + 1, count - 1);
  if (previousKeys.has(key)) return index <= 0 ? 0 : index - 1;
  if (key === 'Home') return 0;
  if (key === 'End') return count - 1;
  return null;
}

/** What a key press does to the feed, or null when the feed leaves it alone. */
export function feedKeyAction(press: FeedKeyPress, context: FeedKeyContext): FeedKeyAction | null {
  const { selection, order } = context;
  if (press.defaultPrevented || context.modalOpen) return null;
  if (isEditableTarget(press.target) || order.length === 0) return null;

  const command = press.ctrlKey || press.metaKey;
  if (command && (press.key === 'a' || press.key === 'A'))
    return { kind: 'select', selection: selectAll(selection, order) };

  const ids = [...selection.selected];
  if (press.key === 'Delete') {
    // A held key must not delete twice, and a modified Delete is another shortcut's.
    if (ids.length === 0 || press.repeat || press.altKey || command) return null;
    return { kind: 'delete', ids };
  }
  if (press.altKey || command) return null;

  if (ids.length > 0 && !press.shiftKey) {
    switch (press.key) {
      case 'r':
      case 'R':
        return { kind: 'markRead', ids };
      case 'p':
      case 'P':
        return { kind: 'setPinned', ids, on: !ids.every((id) => context.pinnedIds.has(id)) };
      case 'd':
      case 'D':
        return { kind: 'setDismissed', ids, on: !ids.every((id) => context.dismissedIds.has(id)) };
    }
  }

  const index = selection.active === null ? -1 : order.indexOf(selection.active);
  const target = movePosition(press.key, index, order.length);
  if (target !== null) {
    const id = order[target];
    return {
      kind: 'select',
      selection: press.shiftKey ? selectRange(selection, id, order) : selectOne(selection, id),
    };
  }

  if (press.key === 'Escape') {
    const collapse = selection.selected.length > 1 && selection.active !== null;
    return {
      kind: 'select',
      selection: collapse ? collapseSelection(selection) : clearSelection(),
    };
  }
  return null;
}
