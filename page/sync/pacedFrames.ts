// How often a window the user is not working in draws. Shown without the focus (a feed watched on
// another screen while the user types elsewhere), it draws a steady stream of messages a few at a
// time: when the engine draws in software, a frame costs about as much as a message's whole way to
// its notification, and the window's drawing holds up the notifications of messages meanwhile.
import type { Timers } from '../client';
import type { FrameClock } from './frameBatch';

/** Time between two drawings of a window without the focus. */
export const unfocusedDrawIntervalMs = 1000;

export interface PacedFrames extends FrameClock {
  /** The focus came: what waits for its time draws at the next frame instead. */
  hurry(): void;
}

/**
 * The next drawing `intervalMs` later while `shownWithoutFocus`, else at the next of `frames` (a
 * hidden window gets none: it draws when it shows).
 */
export function pacedFrames(
  frames: FrameClock,
  shownWithoutFocus: () => boolean,
  timers: Timers = globalThis,
  intervalMs = unfocusedDrawIntervalMs,
): PacedFrames {
  const cancels = new Map<number, () => void>();
  const waiting = new Map<number, () => void>();
  let nextHandle = 1;
  const onFrame = (handle: number, due: () => void) => {
    const frame = frames.request(due);
    cancels.set(handle, () => frames.cancel(frame));
  };
  return {
    request(run) {
      const handle = nextHandle++;
      const due = () => {
        cancels.delete(handle);
        waiting.delete(handle);
        run();
      };
      if (shownWithoutFocus()) {
        const timer = timers.setTimeout(due, intervalMs);
        cancels.set(handle, () => timers.clearTimeout(timer));
        waiting.set(handle, due);
      } else {
        onFrame(handle, due);
      }
      return handle;
    },
    cancel(handle) {
      cancels.get(handle)?.();
      cancels.delete(handle);
      waiting.delete(handle);
    },
    hurry() {
      for (const [handle, due] of waiting) {
        cancels.get(handle)?.();
        onFrame(handle, due);
      }
      waiting.clear();
    },
  };
}
