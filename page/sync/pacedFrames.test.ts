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

  it.each([
    { what: 'hurried and then cancelled', before: [], after: ['cancel'], runs: 0 },
    { what: 'cancelled and then hurried', before: ['cancel'], after: [], runs: 0 },
    { what: 'run and then hurried', before: ['wait'], after: [], runs: 1 },
  ])('$what come $runs times', ({ before, after, runs }) => {
    const r = rig(false);
    const run = vi.fn();
    const handle = r.paced.request(run);
    const act = (step: string) =>
      step === 'cancel' ? r.paced.cancel(handle) : vi.advanceTimersByTime(1000);
    before.forEach(act);
    r.paced.hurry();
    after.forEach(act);
    r.frame();
    vi.advanceTimersByTime(1000);
    r.frame();
    expect(run).toHaveBeenCalledTimes(runs);
  });
});
