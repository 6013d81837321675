import type { Timers } from '../client';

/** The time source and timers of the feed and the detail pane; tests pass fakes. */
export interface FeedClock extends Timers {
  now(): number;
}

export const browserClock: FeedClock = {
  now: () => Date.now(),
  setTimeout: (run, ms) => window.setTimeout(run, ms),
  clearTimeout: (handle) => window.clearTimeout(handle as number),
};
