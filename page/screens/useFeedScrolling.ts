import { useCallback, useEffect, useRef, type RefObject, type UIEvent } from 'react';

function scrollBehavior(): ScrollBehavior {
  return window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ? 'auto' : 'smooth';
}

/** Runs `scroll` at the next frame, or never when the effect is cleaned up first. */
function atNextFrame(scroll: () => void): () => void {
  const frame = requestAnimationFrame(scroll);
  return () => cancelAnimationFrame(frame);
}

/**
 * Keeps the active row in view, and returns the list to its top when a new message heads the
 * unfiltered list (a change from or to no message does not count). Both wait for the next frame:
 * scrolling at once lays out the whole list, on the way from a stream message to its
 * notification or from the first load to the stream, and a hidden window draws no frame until it
 * is shown again. A list already at its top is left alone: rows inserted above it stay in view by
 * themselves (nothing anchors a pane at its top), and asking it to scroll would lay it out again
 * for every message. So is a newly active row drawn first in a list at its top, which is in view
 * already: a burst pushes the active message out of the list every few hundred messages, and the
 * new first row it activates each time would lay the whole list out if asked into view. Where
 * the pane is comes from its scroll events, as reading it would lay it out too; give it the
 * returned handler as its `onScroll`.
 */
export function useFeedScrolling(
  listPane: RefObject<HTMLElement>,
  activeId: number | null,
  { firstDrawn, firstListed }: { firstDrawn: number | null; firstListed: number | null },
  filterActive: boolean,
): (event: UIEvent<HTMLElement>) => void {
  const awayFromTop = useRef(false);
  useEffect(() => {
    if (activeId === null || (activeId === firstDrawn && !awayFromTop.current)) return;
    return atNextFrame(() => {
      const row = listPane.current?.querySelector(`[data-row-id="${activeId}"]`);
      row?.scrollIntoView?.({ block: 'nearest', behavior: scrollBehavior() });
    });
    // Only a change of the active row asks for a scroll, not a new first row under it.
  }, [listPane, activeId]);

  const shownFirst = useRef(firstListed);
  useEffect(() => {
    const previous = shownFirst.current;
    shownFirst.current = firstListed;
    if (previous === null || firstListed === null || previous === firstListed) return;
    if (filterActive || !awayFromTop.current) return;
    return atNextFrame(() => listPane.current?.scrollTo?.({ top: 0, behavior: scrollBehavior() }));
  }, [listPane, firstListed, filterActive]);

  return useCallback((event: UIEvent<HTMLElement>) => {
    awayFromTop.current = event.currentTarget.scrollTop > 0;
  }, []);
}
