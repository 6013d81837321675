import { collectGarbage } from '@framework/memory';
import { useEffect, useRef, useState } from 'react';
import type { Message } from '../client/types';
import { createGarbageRelease } from './garbageRelease';

/** A collection waits this long at most for a moment the page has nothing else to do. */
const idleWaitMs = 10_000;

/**
 * Hands back, after a burst, the rows the feed drew and dropped (see garbageRelease), at a moment
 * the page is idle: a collection holds the page for a few tens of milliseconds.
 */
export function useGarbageRelease(drawnMessages: readonly Message[]): void {
  const idle = useRef<number | null>(null);
  const [release] = useState(() =>
    createGarbageRelease({
      now: () => performance.now(),
      setTimeout: (run, ms) => window.setTimeout(run, ms),
      clearTimeout: (handle) => window.clearTimeout(handle as number),
      collect: () => {
        if (idle.current !== null) return;
        idle.current = window.requestIdleCallback(
          () => {
            idle.current = null;
            collectGarbage();
          },
          { timeout: idleWaitMs },
        );
      },
    }),
  );
  useEffect(
    () => () => {
      release.stop();
      if (idle.current !== null) window.cancelIdleCallback(idle.current);
    },
    [release],
  );
  useEffect(() => release.drawn(drawnMessages.map((m) => m.id)), [release, drawnMessages]);
}
