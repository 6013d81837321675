import { useEffect, useReducer } from 'react';
import { isForeverMute } from '../store/appMutes';
import type { FeedClock } from './feedClock';

// A timer waits at most this long (a longer one would fire at once); a later end is waited for in
// steps.
const longestTimerMs = 2 ** 31 - 1;

/**
 * `expiry` while it lies ahead, else null; the component draws again the moment it passes, as
 * nothing else it is given changes then.
 */
export function useActiveUntil(expiry: number | null, clock: FeedClock): number | null {
  const [, passed] = useReducer((n: number) => n + 1, 0);
  const active = expiry !== null && expiry > clock.now() ? expiry : null;
  useEffect(() => {
    if (active === null || isForeverMute(active)) return;
    let handle: unknown = null;
    const arm = () => {
      const wait = active - clock.now();
      if (wait <= 0) passed();
      else handle = clock.setTimeout(arm, Math.min(wait, longestTimerMs));
    };
    arm();
    return () => clock.clearTimeout(handle);
  }, [active, clock]);
  return active;
}
