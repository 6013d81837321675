import { useCallback, useEffect, useLayoutEffect, useRef } from 'react';
import type { SelectModifiers } from './feedSelection';

/**
 * One unchanging select handler per row id, each calling the `select` of the drawing on screen,
 * so memoised rows are not drawn again just because the feed was.
 */
export function useRowSelectHandlers(
  select: (id: number, modifiers: SelectModifiers) => void,
  listIds: ReadonlySet<number>,
): (id: number) => (event: SelectModifiers) => void {
  const latest = useRef(select);
  useLayoutEffect(() => {
    latest.current = select;
  });
  const handlers = useRef(new Map<number, (event: SelectModifiers) => void>());

  useEffect(() => {
    for (const id of handlers.current.keys()) if (!listIds.has(id)) handlers.current.delete(id);
  }, [listIds]);

  return useCallback((id: number) => {
    let handler = handlers.current.get(id);
    if (!handler) {
      handler = ({ shiftKey, ctrlKey, metaKey }) =>
        latest.current(id, { shiftKey, ctrlKey, metaKey });
      handlers.current.set(id, handler);
    }
    return handler;
  }, []);
}
