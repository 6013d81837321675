import { manualFrames } from './frames.fixture';
import { pacedFrames } from './pacedFrames';

/** Frames that come when the test says; timers on the fake clock. */
function rig(focused: boolean) {
  const { frames, frame, queuedFrames } = manualFrames();
  const focus = { on: focused };
  const paced = pacedFrames(frames, () => !focus.on, globalThis, 1000);
  return { paced, focus, frame, queuedFrames };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('paced frames', () => {
  it.each([
    { focused: true, waits: 'the next frame', frames: 1, runsAfterMs: 0 },
    { focused: false, waits: 'a second', frames: 0, runsAfterMs: 1000 },
  ])('of a window with the focus $focused wait for $waits', ({ focused, frames, runsAfterMs }) => {
    const r = rig(focused);
    const run = vi.fn();
    r.paced.request(run);
    expect(r.queuedFrames()).toBe(frames);
    vi.advanceTimersByTime(999);
    r.frame();
    expect(run).toHaveBeenCalledTimes(runsAfterMs === 0 ? 1 : 0);
    vi.advanceTimersByTime(1);
    expect(run).toHaveBeenCalledTimes(1);
  });

  it.each([true, false])('with the focus %s are withdrawn by cancel', (focused) => {
    const r = rig(focused);
    const run = vi.fn();
    r.paced.cancel(r.paced.request(run));
    vi.advanceTimersByTime(1000);
    r.frame();
    expect(run).not.toHaveBeenCalled();
  });

  it('waiting for their time come at the next frame once the focus comes, and only then', () => {
    const r = rig(false);
    const run = vi.fn();
    r.paced.request(run);
    vi.advanceTimersByTime(200);
    r.focus.on = true;
    r.paced.hurry();
    expect(run).not.toHaveBeenCalled();
    r.frame();
    expect(run).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(1000);
    r.frame();
    expect(run).toHaveBeenCalledTimes(1);
  });

  it('hurried and then cancelled never come', () => {
    const r = rig(false);
    const run = vi.fn();
    const handle = r.paced.request(run);
    r.paced.hurry();
    r.paced.cancel(handle);
    r.frame();
    vi.advanceTimersByTime(1000);
    expect(run).not.toHaveBeenCalled();
  });
});
