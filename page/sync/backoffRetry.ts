// One retry at a time on the stream's back-off (1 s doubling to 30 s), from 1 s again after a
// success. Stopped with the controller.
import { streamBackoffMs } from '../client/stream';
import type { Context } from './context';

export interface BackoffRetry {
  /** Runs `run` once after the next delay, in place of a retry already waiting. */
  schedule(run: () => void): void;
  cancel(): void;
  /** It worked: nothing waits, and the next failure waits 1 s. */
  succeeded(): void;
}

export function createBackoffRetry<F>(ctx: Context<F>): BackoffRetry {
  const { timers } = ctx.deps;
  let timer: unknown = null;
  let failures = 0;

  function cancel() {
    if (timer !== null) timers.clearTimeout(timer);
    timer = null;
  }
  ctx.onStop(cancel);

  return {
    schedule(run) {
      const delay = streamBackoffMs[Math.min(failures, streamBackoffMs.length - 1)];
      failures += 1;
      cancel();
      timer = timers.setTimeout(() => {
        timer = null;
        run();
      }, delay);
    },
    cancel,
    succeeded() {
      cancel();
      failures = 0;
    },
  };
}
