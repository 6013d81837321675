import { render, screen } from '@testing-library/react';
import { createStateCell } from './stateCell';
import type { MainAppState } from './state';
import { useDrawnState } from './useDrawnState';

// Drawn as the engine draws, not as a test's act() would: act() draws everything at once.
beforeEach(() => {
  vi.useFakeTimers();
  (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = false;
});
afterEach(() => {
  (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
  vi.useRealTimers();
});

type State = MainAppState<string>;

function rig({ focused = true } = {}) {
  const cell = createStateCell({ unreadCount: 0 } as State, (next) => next);
  const app = { getState: cell.get, subscribe: cell.subscribe };
  let input = false;
  const duringInput = () => input;
  const focus = { on: focused };
  const hasFocus = () => focus.on;
  const drawings = { count: 0 };
  function Count() {
    const state = useDrawnState(app, duringInput, hasFocus);
    drawings.count += 1;
    return <p>unread {state.unreadCount}</p>;
  }
  render(<Count />);
  return {
    cell,
    focus,
    drawings,
    /** Sets the count as the handler of a key the user pressed would. */
    typed(count: number) {
      input = true;
      document.addEventListener('keydown', () => cell.set({ unreadCount: count }), { once: true });
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'a' }));
      input = false;
    },
  };
}

const microtasks = () => Promise.resolve().then(() => Promise.resolve());
const shown = () => screen.getByText(/^unread/).textContent;

describe('the drawn state', () => {
  it('draws a change the user made within the event, before the page does anything else', async () => {
    const { typed } = rig();
    typed(3);
    await microtasks();
    expect(shown()).toBe('unread 3');
  });

  it('draws any other change in the background, soon after', async () => {
    const { cell } = rig();
    cell.set({ unreadCount: 5 });
    await microtasks();
    expect(shown()).toBe('unread 0');
    await vi.advanceTimersByTimeAsync(50);
    expect(shown()).toBe('unread 5');
  });

  it('draws the state as it is when it draws, not as it was when the drawing was asked for', async () => {
    const { cell } = rig();
    cell.set({ unreadCount: 5 }); // asks for a drawing
    cell.set({ unreadCount: 6 }); // waits for the next frame, which has not come yet
    await vi.advanceTimersByTimeAsync(1);
    expect(shown()).toBe('unread 6');
  });

  /** The drawings and frames that `change` asks for, once the first drawing is done. */
  async function costOf(change: (cell: ReturnType<typeof rig>['cell']) => void) {
    const frames = vi.spyOn(window, 'requestAnimationFrame');
    const { cell, drawings } = rig();
    await vi.advanceTimersByTimeAsync(50);
    const [drawnBefore, framesBefore] = [drawings.count, frames.mock.calls.length];
    change(cell);
    await vi.advanceTimersByTimeAsync(100);
    return {
      drawings: drawings.count - drawnBefore,
      frames: frames.mock.calls.length - framesBefore,
    };
  }

  it('draws two changes made in one task once, and asks for no frame after it', async () => {
    const cost = await costOf((cell) => {
      cell.set({ unreadCount: 5 });
      cell.set({ unreadCount: 6 });
    });
    expect(shown()).toBe('unread 6');
    expect(cost.drawings).toBe(1);
    expect(cost.frames).toBe(1);
  });

  it('asks for no drawing for a change that nothing drawn shows', async () => {
    const cost = await costOf((cell) => cell.set({ storedMessageCount: 9 }));
    expect(cost.drawings).toBe(0);
    expect(cost.frames).toBe(0);
  });

  describe('of a window shown without the focus', () => {
    it('draws the first change at once and what follows a second later, together', async () => {
      const { cell } = rig({ focused: false });
      cell.set({ unreadCount: 1 });
      await vi.advanceTimersByTimeAsync(50);
      expect(shown()).toBe('unread 1');
      cell.set({ unreadCount: 2 });
      await vi.advanceTimersByTimeAsync(300);
      cell.set({ unreadCount: 3 });
      await vi.advanceTimersByTimeAsync(500);
      expect(shown()).toBe('unread 1');
      await vi.advanceTimersByTimeAsync(250);
      expect(shown()).toBe('unread 3');
    });

    it('draws what waits as soon as the focus comes', async () => {
      const { cell, focus } = rig({ focused: false });
      cell.set({ unreadCount: 1 });
      await vi.advanceTimersByTimeAsync(50);
      cell.set({ unreadCount: 2 });
      await vi.advanceTimersByTimeAsync(100);
      expect(shown()).toBe('unread 1');
      focus.on = true;
      window.dispatchEvent(new FocusEvent('focus'));
      await vi.advanceTimersByTimeAsync(50);
      expect(shown()).toBe('unread 2');
    });
  });

  describe('of a hidden window', () => {
    // The engine runs no animation frames for a hidden page.
    beforeEach(() => {
      vi.spyOn(window, 'requestAnimationFrame').mockImplementation(() => 1);
      vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    });

    it('draws nothing while messages come, and the newest state when it shows', async () => {
      const { cell, drawings } = rig({ focused: false });
      await vi.advanceTimersByTimeAsync(50);
      const before = drawings.count;
      for (let n = 1; n <= 6; n += 1) {
        cell.set({ unreadCount: n });
        await vi.advanceTimersByTimeAsync(500);
      }
      expect(drawings.count - before).toBeLessThanOrEqual(1);
      vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('visible');
      document.dispatchEvent(new Event('visibilitychange'));
      await vi.advanceTimersByTimeAsync(50);
      expect(shown()).toBe('unread 6');
    });
  });
});
