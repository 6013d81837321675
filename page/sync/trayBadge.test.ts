import { createTrayBadge, trayBadgeSpacingMs } from './trayBadge';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function rig() {
  const sent: number[] = [];
  const badge = createTrayBadge((count) => sent.push(count), {
    now: () => Date.now(),
    timers: {
      setTimeout: (run, ms) => setTimeout(run, ms),
      clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
    },
  });
  return { sent, badge };
}

describe('the tray badge', () => {
  it('sends a change at once, and a burst of changes as its first and its newest', () => {
    const { sent, badge } = rig();
    badge.show(0);
    expect(sent).toEqual([0]);
    for (let count = 1; count <= 500; count += 1) badge.show(count);
    expect(sent).toEqual([0]);
    vi.advanceTimersByTime(trayBadgeSpacingMs);
    expect(sent).toEqual([0, 500]);
    vi.advanceTimersByTime(10 * trayBadgeSpacingMs);
    expect(sent).toEqual([0, 500]);
    badge.show(501);
    expect(sent).toEqual([0, 500, 501]);
  });

  it('sends nothing for a count already shown, even one that came back meanwhile', () => {
    const { sent, badge } = rig();
    badge.show(3);
    badge.show(3);
    badge.show(4);
    badge.show(3);
    vi.advanceTimersByTime(trayBadgeSpacingMs);
    expect(sent).toEqual([3]);
  });

  it('sends changes spaced wider than the spacing at once, each', () => {
    const { sent, badge } = rig();
    for (let count = 1; count <= 3; count += 1) {
      badge.show(count);
      expect(sent).toEqual(Array.from({ length: count }, (_, i) => i + 1));
      vi.advanceTimersByTime(trayBadgeSpacingMs);
    }
    expect(vi.getTimerCount()).toBe(0);
  });

  it('sends nothing after stop', () => {
    const { sent, badge } = rig();
    badge.show(1);
    badge.show(2);
    badge.stop();
    vi.advanceTimersByTime(trayBadgeSpacingMs);
    expect(sent).toEqual([1]);
  });
});
