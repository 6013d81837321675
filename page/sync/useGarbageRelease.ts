import { collectGarbage } from '@framework/memory';
import { useEffect, useState } from 'react';
import type { Message } from '../client/types';
import { createGarbageRelease } from './garbageRelease';

/** Hands back, after a burst, the rows the feed drew and dropped (see garbageRelease). */
export function useGarbageRelease(drawnMessages: readonly Message[]): void {
  const [release] = useState(() =>
    createGarbageRelease({
      now: () => Date.now(),
      setTimeout: (run, ms) => window.setTimeout(run, ms),
      clearTimeout: (handle) => window.clearTimeout(handle as number),
      collect: collectGarbage,
    }),
  );
  useEffect(() => () => release.stop(), [release]);
  useEffect(() => release.drawn(drawnMessages.map((m) => m.id)), [release, drawnMessages]);
}
