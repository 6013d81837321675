import { useEffect, useState } from 'react';
import { msUntilRegroup } from './dayGroups';
import type { FeedClock } from './feedClock';

/** A counter that moves on shortly after every local midnight while the feed is shown. */
export function useMidnightCounter(clock: FeedClock): number {
  const [counter, setCounter] = useState(0);
  useEffect(() => {
    let handle: unknown = null;
    const arm = () => {
      handle = clock.setTimeout(() => {
        setCounter((count) => count + 1);
        arm();
      }, msUntilRegroup(clock.now()));
    };
    arm();
    return () => clock.clearTimeout(handle);
  }, [clock]);
  return counter;
}
