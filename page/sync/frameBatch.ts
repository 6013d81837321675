// Coalesces a store's change notices to drawing frames: a burst of changes draws once per frame.

export interface FrameClock {
  request(run: () => void): number;
  cancel(handle: number): void;
}

type Subscribe = (listener: () => void) => () => void;

/**
 * The first change after a quiet frame is told at once (a lone message draws without waiting for
 * a frame); later changes wait for the next frame and are told there together, once.
 */
export function subscribePerFrame(subscribe: Subscribe, frames: FrameClock): Subscribe {
  return (listener) => {
    let frame: number | null = null;
    let changed = false;
    const onFrame = () => {
      frame = null;
      if (!changed) return;
      changed = false;
      frame = frames.request(onFrame);
      listener();
    };
    const unsubscribe = subscribe(() => {
      if (frame !== null) {
        changed = true;
        return;
      }
      frame = frames.request(onFrame);
      listener();
    });
    return () => {
      unsubscribe();
      if (frame !== null) frames.cancel(frame);
    };
  };
}

export const animationFrames: FrameClock = {
  request: (run) => window.requestAnimationFrame(run),
  cancel: (handle) => window.cancelAnimationFrame(handle),
};
