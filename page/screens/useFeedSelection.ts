import { useLayoutEffect, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import {
  initialSelection,
  reconcileSelection,
  selectOne,
  type FeedSelection,
  type FeedView,
} from './feedSelection';

/**
 * The feed's selection, kept in line with the view on every draw. A selection request from the
 * host selects its message once, as soon as that message is visible; `onRequestUsed` lets the
 * owner of the request withdraw it, so a later request for the same id counts again.
 */
export function useFeedSelection(
  view: FeedView,
  requestedId: number | null,
  onRequestUsed: () => void,
): [FeedSelection, Dispatch<SetStateAction<FeedSelection>>] {
  const [stored, setStored] = useState(initialSelection);
  // The order last drawn: a dismissed active message hands over to its neighbour there.
  const shownOrder = useRef(view.order);
  const selection = reconcileSelection(stored, view, shownOrder.current);
  // Adjusted while drawing, so no frame shows a selection of messages that are gone.
  if (selection !== stored) setStored(selection);
  useLayoutEffect(() => {
    shownOrder.current = view.order;
  }, [view.order]);

  const usedId = useRef<number | null>(null);
  const { visibleIds } = view;
  useLayoutEffect(() => {
    if (requestedId === null) {
      usedId.current = null;
      return;
    }
    if (usedId.current === requestedId || !visibleIds.has(requestedId)) return;
    usedId.current = requestedId;
    setStored((current) => selectOne(current, requestedId));
    onRequestUsed();
  }, [requestedId, visibleIds, onRequestUsed]);

  return [selection, setStored];
}
