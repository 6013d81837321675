import type { FrameClock } from './frameBatch';

/** Frames that come when the test says. */
export function manualFrames() {
  let queued = new Map<number, () => void>();
  let next = 1;
  const frames: FrameClock = {
    request: (run) => {
      queued.set(next, run);
      return next++;
    },
    cancel: (handle) => void queued.delete(handle),
  };
  return {
    frames,
    /** Runs the frames asked for so far; those they ask for wait for the next. */
    frame: () => {
      const due = queued;
      queued = new Map();
      for (const run of due.values()) run();
    },
    queuedFrames: () => queued.size,
  };
}
