import { burstDroppedRows, createGarbageRelease, quietBeforeCollectionMs } from './garbageRelease';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/** A capped list of `size` rows that new messages enter at the top, drawn as they come. */
function rig(size = 200) {
  const collect = vi.fn();
  const timers = vi.fn();
  const release = createGarbageRelease({
    now: () => Date.now(),
    setTimeout: (run, ms) => {
      timers();
      return setTimeout(run, ms);
    },
    clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
    collect,
  });
  let newest = size;
  const list = () => Array.from({ length: size }, (_, i) => newest - i);
  release.drawn(list());
  return {
    collect,
    timers,
    release,
    /** `count` new messages, `spacingMs` apart, each pushing the oldest row out. */
    arrive(count: number, spacingMs = 1) {
      for (let i = 0; i < count; i += 1) {
        newest += 1;
        release.drawn(list());
        vi.advanceTimersByTime(spacingMs);
      }
    },
  };
}

describe('garbage release after a burst', () => {
  it.each([
    ['a burst that drops enough rows', burstDroppedRows, 1],
    ['fewer dropped rows than a burst', burstDroppedRows - 1, 0],
  ])('%s: collected once the list is quiet, not before', (_, count, collections) => {
    const { collect, arrive } = rig();
    arrive(count);
    vi.advanceTimersByTime(quietBeforeCollectionMs - count - 1);
    expect(collect).not.toHaveBeenCalled();
    vi.advanceTimersByTime(quietBeforeCollectionMs);
    expect(collect).toHaveBeenCalledTimes(collections);
    vi.advanceTimersByTime(60_000);
    expect(collect).toHaveBeenCalledTimes(collections);
  });

  it('waits while messages keep coming, then collects once for all of them', () => {
    const { collect, arrive } = rig();
    arrive(3 * burstDroppedRows, quietBeforeCollectionMs / 2);
    expect(collect).not.toHaveBeenCalled();
    vi.advanceTimersByTime(quietBeforeCollectionMs);
    expect(collect).toHaveBeenCalledTimes(1);
  });

  it('arms no timer and collects nothing for messages that come one at a time', () => {
    const { collect, timers, arrive } = rig();
    arrive(3 * burstDroppedRows, quietBeforeCollectionMs);
    vi.advanceTimersByTime(60_000);
    expect(timers).not.toHaveBeenCalled();
    expect(collect).not.toHaveBeenCalled();
  });

  it('counts rows that leave the list, not rows that join a list with room', () => {
    const { collect, release } = rig(0);
    release.drawn(Array.from({ length: 3 * burstDroppedRows }, (_, i) => i + 1));
    vi.advanceTimersByTime(quietBeforeCollectionMs);
    expect(collect).not.toHaveBeenCalled();
  });

  it('collects nothing after stop', () => {
    const { collect, arrive, release } = rig();
    arrive(burstDroppedRows);
    release.stop();
    vi.advanceTimersByTime(60_000);
    expect(collect).not.toHaveBeenCalled();
  });
});
