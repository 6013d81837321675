import { subscribePerFrame } from './frameBatch';
import { manualFrames } from './frames.fixture';

/** A store that only notifies, and frames that come when the test says. */
function rig(duringInput = () => false, undrawn = () => true) {
  const storeListeners = new Set<() => void>();
  const subscribe = (listener: () => void) => {
    storeListeners.add(listener);
    return () => void storeListeners.delete(listener);
  };
  const { frames, frame, queuedFrames } = manualFrames();
  const told = vi.fn();
  const unsubscribe = subscribePerFrame(subscribe, frames, duringInput, undrawn)(told);
  return {
    told,
    unsubscribe,
    change: (times = 1) => {
      for (let i = 0; i < times; i += 1) for (const l of [...storeListeners]) l();
    },
    frame,
    queuedFrames,
    storeListeners,
  };
}

describe('subscribePerFrame', () => {
  it('tells a lone change at once, and a burst once more at the next frame', () => {
    const r = rig();
    r.change();
    expect(r.told).toHaveBeenCalledTimes(1);
    r.change(50);
    expect(r.told).toHaveBeenCalledTimes(1);
    r.frame();
    expect(r.told).toHaveBeenCalledTimes(2);
    r.change(50);
    r.frame();
    expect(r.told).toHaveBeenCalledTimes(3);
  });

  it('stops asking for frames after a quiet one, and then tells the next change at once', () => {
    const r = rig();
    r.change();
    r.frame();
    expect(r.queuedFrames()).toBe(0);
    expect(r.told).toHaveBeenCalledTimes(1);
    r.change();
    expect(r.told).toHaveBeenCalledTimes(2);
  });

  it("tells each change made while the user's input is handled at once", () => {
    let typing = false;
    const r = rig(() => typing);
    r.change();
    typing = true;
    r.change(3);
    expect(r.told).toHaveBeenCalledTimes(4);
    typing = false;
    r.frame();
    expect(r.told).toHaveBeenCalledTimes(4);
  });

  it('neither tells nor asks a frame for what is drawn already', () => {
    let drawnAlready = false;
    const r = rig(undefined, () => !drawnAlready);
    r.change();
    r.change(); // in the same task: the drawing asked for reads both
    drawnAlready = true;
    r.frame();
    expect(r.told).toHaveBeenCalledTimes(1);
    expect(r.queuedFrames()).toBe(0);
    r.change(); // a change nothing drawn shows
    expect(r.told).toHaveBeenCalledTimes(1);
    expect(r.queuedFrames()).toBe(0);
    drawnAlready = false;
    r.change();
    expect(r.told).toHaveBeenCalledTimes(2);
  });

  it('leaves the store and its pending frame when unsubscribed', () => {
    const r = rig();
    r.change(3);
    r.unsubscribe();
    expect(r.storeListeners.size).toBe(0);
    expect(r.queuedFrames()).toBe(0);
    r.frame();
    expect(r.told).toHaveBeenCalledTimes(1);
  });
});
