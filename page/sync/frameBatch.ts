// Coalesces a store's change notices to drawing frames: a burst of changes draws once per frame.

export interface FrameClock {
  request(run: () => void): number;
  cancel(handle: number): void;
}

type Subscribe = (listener: () => void) => () => void;

/**
 * The first change after a quiet frame is told at once (a lone message draws without waiting for
 * a frame); later changes wait for the next frame and are told there together, once. A change made
 * while the user's input is handled (`duringInput`) is told at once too: a field drawn from the
 * store would otherwise be drawn back to its older text, and keys typed meanwhile lost. A change
 * that `undrawn` says is drawn already (the drawing asked for read it, or it changes nothing
 * drawn) is not told and asks for no frame: each frame costs the engine a drawing pass.
 */
export function subscribePerFrame(
  subscribe: Subscribe,
  frames: FrameClock,
  duringInput: () => boolean = () => false,
  undrawn: () => boolean = () => true,
): Subscribe {
  return (listener) => {
    let frame: number | null = null;
    let changed = false;
    const onFrame = () => {
      frame = null;
      if (!changed) return;
      changed = false;
      if (!undrawn()) return;
      frame = frames.request(onFrame);
      listener();
    };
    const unsubscribe = subscribe(() => {
      if (!undrawn()) return;
      if (frame === null) frame = frames.request(onFrame);
      else if (!duringInput()) {
        changed = true;
        return;
      }
      changed = false;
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

/** Whether the page is handling the user's input (a key, a click, a field's change) right now. */
export function handlingUserInput(): boolean {
  const event = window.event;
  if (!event?.isTrusted) return false;
  return event instanceof UIEvent || event.type === 'change';
}
