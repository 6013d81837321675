import {
  createFakeToastHost,
  monitor,
  startToastController,
  toastCard,
  type FakeToastHost,
} from './fakeToastHost';

let fake: FakeToastHost;
let warn: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'info').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  fake = createFakeToastHost();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const settle = () => vi.advanceTimersByTimeAsync(0);

async function mounted(root?: HTMLElement) {
  const started = startToastController(fake, root);
  await settle();
  fake.clearCalls();
  return started;
}

function shownIds(controller: { view(): { cards: readonly { payload: { id: number } }[] } }) {
  return controller.view().cards.map((c) => c.payload.id);
}

describe('start', () => {
  it('hides the empty window at mount and again after the settings read', async () => {
    startToastController(fake);
    await settle();
    expect(fake.windowCalls()).toEqual([{ name: 'dismissToast' }, { name: 'dismissToast' }]);
  });

  it('warns once when no toast:show came within 5 s', async () => {
    await mounted();
    await vi.advanceTimersByTimeAsync(4_999);
    expect(warn).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(warn.mock.calls).toEqual([
      ['[toast]', 'no toast:show event in 5s — either capability missing or upstream broken'],
    ]);
  });

  it('stays quiet when a card came in time', async () => {
    await mounted();
    fake.emit('toast:show', toastCard(1));
    await vi.advanceTimersByTimeAsync(6_000);
    expect(warn).not.toHaveBeenCalled();
  });

  it('logs a failed toast:show registration at error level', async () => {
    fake.fail('listen:toast:show', 'denied');
    await mounted();
    expect(console.error).toHaveBeenCalledWith('[toast] listen() failed:', 'denied');
  });

  it('keeps the start values when the settings read fails', async () => {
    fake.fail('readSettings');
    const { controller } = await mounted();
    expect(controller.view().placement).toBe('bottom-right');
    expect(fake.state.trustedHost).toBeUndefined();
  });

  it('applies the stored values', async () => {
    fake.state.settings = {
      ...fake.state.settings,
      toastPlacement: 'top-left',
      toastMaxStack: 1,
      toastStyle: { cardHeight: 240, titleSize: 'big' } as never,
    };
    const { controller, root } = await mounted();
    expect(controller.view().placement).toBe('top-left');
    expect(root.style.getPropertyValue('--toast-card-height')).toBe('240px');
    expect(root.style.getPropertyValue('--toast-title-size')).toBe('14px');
    fake.emit('toast:show', toastCard(1));
    fake.emit('toast:show', toastCard(2));
    await settle();
    expect(shownIds(controller)).toEqual([2]);
  });
});

describe('layout', () => {
  it('places one card at the bottom right of a scaled work area and shows the window', async () => {
    await mounted();
    fake.emit('toast:show', toastCard(1));
    await settle();
    expect(fake.calls.find((c) => c.name === 'monitorWorkArea')?.args).toEqual({
      anchorX: 1280,
      anchorY: 720,
    });
    expect(fake.windowCalls()).toEqual([
      { name: 'setGeometry', args: { x: 1960, y: 1068, width: 570, height: 294 } },
      { name: 'show' },
    ]);
  });

  it('fits the cards exactly when no compositor runs', async () => {
    fake.state.composited = false;
    const { controller, root } = await mounted();
    expect(controller.view().composited).toBe(false);
    expect(root.dataset.toastBackdrop).toBe('opaque');
    fake.emit('toast:show', toastCard(1));
    await settle();
    expect(fake.windowCalls()[0]).toEqual({
      name: 'setGeometry',
      args: { x: 1972, y: 1080, width: 546, height: 270 },
    });
  });

  it('takes a compositor that started meanwhile into account when the window next shows', async () => {
    fake.state.composited = false;
    const { controller, root } = await mounted();
    fake.emit('toast:show', toastCard(1));
    await settle();
    fake.state.composited = true;
    fake.emit('toast:show', toastCard(2));
    await settle();
    // Still shown: the window keeps what it was made with.
    expect(controller.view().composited).toBe(false);
    for (const id of [1, 2]) controller.dismiss(id);
    await vi.advanceTimersByTimeAsync(180);
    fake.clearCalls();
    fake.emit('toast:show', toastCard(3));
    await settle();
    expect(controller.view().composited).toBe(true);
    expect(root.dataset.toastBackdrop).toBe('transparent');
    expect(fake.windowCalls()).toEqual([
      { name: 'setGeometry', args: { x: 1960, y: 1068, width: 570, height: 294 } },
      { name: 'show' },
    ]);
  });

  it('counts as opaque when the host cannot tell', async () => {
    fake.fail('isComposited');
    const { root } = await mounted();
    expect(root.dataset.toastBackdrop).toBe('opaque');
  });

  it('goes on the preferred monitor, found by its name', async () => {
    const left = monitor('DP-2', -1920, 0);
    fake.state.monitors = [left, ...fake.state.monitors];
    fake.state.workArea = { x: -1920, y: 0, width: 1920, height: 1040 };
    await mounted();
    fake.emit('toast:monitor-changed', 'DP-2');
    fake.emit('toast:show', toastCard(1));
    await settle();
    expect(fake.calls.find((c) => c.name === 'monitorWorkArea')?.args).toEqual({
      anchorX: -960,
      anchorY: 540,
    });
    expect(fake.windowCalls()[0].args).toEqual({ x: -400, y: 824, width: 380, height: 196 });
  });

  it('uses the whole monitor when its work area cannot be read', async () => {
    fake.fail('monitorWorkArea', 'GetMonitorInfoW failed');
    await mounted();
    fake.emit('toast:show', toastCard(1));
    await settle();
    expect(warn).toHaveBeenCalledWith(
      '[toast]',
      'get_monitor_work_area failed; falling back to full extent',
      'GetMonitorInfoW failed',
    );
    expect(fake.windowCalls()[0].args).toEqual({ x: 1960, y: 1116, width: 570, height: 294 });
  });

  it('without any monitor only sizes the window, then shows it', async () => {
    fake.state.current = null;
    await mounted();
    fake.emit('toast:show', toastCard(1));
    await settle();
    expect(warn).toHaveBeenCalledWith('[toast]', 'no monitor available for positioning');
    expect(fake.windowCalls()).toEqual([
      { name: 'setSize', args: { width: 380, height: 196 } },
      { name: 'show' },
    ]);
  });

  it('still shows the window when placing it fails', async () => {
    fake.fail('setGeometry', 'refused');
    await mounted();
    fake.emit('toast:show', toastCard(1));
    await settle();
    expect(warn).toHaveBeenCalledWith('[toast]', 'setPosition failed:', 'refused');
    expect(fake.windowCalls().at(-1)).toEqual({ name: 'show' });
  });

  it('runs one layout at a time, in the order queued', async () => {
    await mounted();
    fake.hold('setGeometry');
    fake.emit('toast:show', toastCard(1));
    fake.emit('toast:show', toastCard(2));
    await settle();
    expect(fake.windowCalls()).toEqual([{ name: 'setGeometry', args: expect.anything() }]);
    fake.release('setGeometry');
    await settle();
    expect(
      fake.windowCalls().map((c) => [c.name, (c.args as { height?: number })?.height]),
    ).toEqual([
      ['setGeometry', 294],
      ['show', undefined],
      ['setGeometry', 576],
      ['show', undefined],
    ]);
  });

  it('sizes three cards of a hand-edited, out-of-range height at the clamped height', async () => {
    fake.state.composited = true;
    fake.state.monitors = [monitor(null, 0, 0, 1920, 1080)];
    fake.state.current = fake.state.monitors[0];
    fake.state.workArea = { x: 0, y: 0, width: 1920, height: 1040 };
    await mounted();
    fake.emit('toast:style-changed', { cardHeight: 9999 });
    for (const id of [1, 2, 3]) fake.emit('toast:show', toastCard(id));
    await settle();
    const heights = fake.windowCalls().filter((c) => c.name === 'setGeometry');
    expect(heights.at(-1)?.args).toMatchObject({ height: 8 + 3 * 280 + 16 + 8 });
  });

  it('hides the window, without placing it, when the last card has gone', async () => {
    const { controller } = await mounted();
    fake.emit('toast:show', toastCard(1));
    await settle();
    fake.clearCalls();
    controller.dismiss(1);
    await vi.advanceTimersByTimeAsync(180);
    expect(shownIds(controller)).toEqual([]);
    expect(fake.windowCalls()).toEqual([{ name: 'dismissToast' }]);
  });

  it('placement and offset events', async () => {
    const { controller } = await mounted();
    fake.emit('toast:bottom-offset-changed', 100);
    fake.emit('toast:show', toastCard(1));
    await settle();
    expect(fake.windowCalls()[0].args).toMatchObject({ x: 1960, y: 918 });
    fake.clearCalls();
    fake.emit('toast:placement-changed', 'top-center');
    await settle();
    expect(controller.view().placement).toBe('top-center');
    expect(fake.windowCalls()[0].args).toMatchObject({ x: 995, y: 30 });
    fake.clearCalls();
    fake.emit('toast:placement-changed', 'middle');
    fake.emit('toast:bottom-offset-changed', undefined);
    await settle();
    expect(fake.windowCalls()[0].args).toMatchObject({ x: 1960, y: 1068 });
  });
});

describe('countdowns', () => {
  it('a card hovered at 3 s of 6 and left 10 s later stays 3 s more', async () => {
    const { controller } = await mounted();
    fake.emit('toast:show', toastCard(1, { priority: 4 }));
    await settle();
    await vi.advanceTimersByTimeAsync(3_000);
    controller.hover(1, true);
    expect(controller.view().cards[0].countdown).toEqual({
      durationMs: 6_000,
      remainingMs: 3_000,
      paused: true,
    });
    await vi.advanceTimersByTimeAsync(10_000);
    controller.hover(1, false);
    expect(controller.view().cards[0].countdown.paused).toBe(false);
    await vi.advanceTimersByTimeAsync(2_999);
    expect(controller.view().cards[0].leaving).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(controller.view().cards[0].leaving).toBe(true);
    await vi.advanceTimersByTimeAsync(180);
    expect(shownIds(controller)).toEqual([]);
  });

  it('a new dismiss time restarts only the cards whose duration changes', async () => {
    const { controller } = await mounted();
    fake.emit('toast:show', toastCard(1, { priority: 4 })); // 6 s by priority
    fake.emit('toast:show', toastCard(2, { priority: 9 })); // 12 s by priority
    await settle();
    await vi.advanceTimersByTimeAsync(2_000);
    fake.emit('toast:dismiss-time-changed', { mode: 'custom', seconds: 6 });
    await vi.advanceTimersByTimeAsync(4_000);
    expect(controller.view().cards.map((c) => [c.payload.id, c.leaving])).toEqual([
      [2, false],
      [1, true],
    ]);
    await vi.advanceTimersByTimeAsync(2_000);
    expect(controller.view().cards[0].leaving).toBe(true);
  });

  it('a card pushed again keeps its countdown unless its duration changes', async () => {
    const { controller } = await mounted();
    fake.emit('toast:show', toastCard(1, { priority: 4 }));
    await settle();
    await vi.advanceTimersByTimeAsync(5_000);
    fake.emit('toast:show', toastCard(1, { priority: 5, title: 'edited' }));
    await vi.advanceTimersByTimeAsync(1_000);
    expect(controller.view().cards[0]).toMatchObject({
      leaving: true,
      payload: { title: 'edited' },
    });
  });
});

describe('dismissal and opening', () => {
  it('a card pushed again while it leaves stays, with its full time', async () => {
    const { controller } = await mounted();
    fake.emit('toast:show', toastCard(1, { priority: 4 }));
    await settle();
    controller.dismiss(1);
    await vi.advanceTimersByTimeAsync(100);
    fake.emit('toast:show', toastCard(1, { priority: 4 }));
    await vi.advanceTimersByTimeAsync(1_000);
    expect(controller.view().cards).toEqual([
      expect.objectContaining({
        leaving: false,
        countdown: expect.objectContaining({ remainingMs: 6_000 }),
      }),
    ]);
    await vi.advanceTimersByTimeAsync(4_999);
    expect(controller.view().cards[0].leaving).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(controller.view().cards[0].leaving).toBe(true);
  });

  it('ignores a second dismissal of a leaving card', async () => {
    const { controller } = await mounted();
    fake.emit('toast:show', toastCard(1));
    fake.emit('toast:show', toastCard(2));
    await settle();
    controller.dismiss(1);
    await vi.advanceTimersByTimeAsync(150);
    controller.dismiss(1);
    await vi.advanceTimersByTimeAsync(30);
    expect(shownIds(controller)).toEqual([2]);
  });

  it('"Open" asks the host without waiting, then dismisses the card', async () => {
    const { controller } = await mounted();
    fake.hold('openMainWithMessage');
    fake.emit('toast:show', toastCard(41));
    await settle();
    controller.open(41);
    expect(fake.calls.find((c) => c.name === 'openMainWithMessage')?.args).toBe(41);
    expect(controller.view().cards[0].leaving).toBe(true);
  });

  it('a failed open is logged, not thrown', async () => {
    const { controller } = await mounted();
    fake.fail('openMainWithMessage', 'event send failed');
    fake.emit('toast:show', toastCard(41));
    await settle();
    controller.open(41);
    await settle();
    expect(warn).toHaveBeenCalledWith(
      '[toast]',
      'open_main_with_message failed:',
      'event send failed',
    );
  });
});

describe('stack limits', () => {
  it('max 1 in "queue": the waiting card is promoted once the first has gone, and laid out', async () => {
    const { controller } = await mounted();
    fake.emit('toast:max-stack-changed', 1);
    fake.emit('toast:overflow-mode-changed', 'queue');
    fake.emit('toast:show', toastCard(1));
    fake.emit('toast:show', toastCard(2));
    await settle();
    expect(shownIds(controller)).toEqual([1]);
    fake.clearCalls();
    controller.dismiss(1);
    await vi.advanceTimersByTimeAsync(179);
    expect(shownIds(controller)).toEqual([1]);
    await vi.advanceTimersByTimeAsync(1);
    expect(shownIds(controller)).toEqual([2]);
    expect(fake.windowCalls().map((c) => c.name)).toEqual(['setGeometry', 'show']);
  });

  it('cards waiting when the mode turns to "displace" are shown', async () => {
    const { controller } = await mounted();
    fake.emit('toast:max-stack-changed', 2);
    fake.emit('toast:overflow-mode-changed', 'queue');
    for (const id of [1, 2, 3, 4]) fake.emit('toast:show', toastCard(id));
    await settle();
    expect(shownIds(controller)).toEqual([2, 1]);
    fake.emit('toast:overflow-mode-changed', 'anything');
    expect(shownIds(controller)).toEqual([4, 3]);
  });

  it('a raised maximum promotes waiting cards; a lowered one drops the oldest at once', async () => {
    const { controller } = await mounted();
    fake.emit('toast:max-stack-changed', 1);
    fake.emit('toast:overflow-mode-changed', 'queue');
    for (const id of [1, 2, 3]) fake.emit('toast:show', toastCard(id));
    await settle();
    fake.emit('toast:max-stack-changed', 5);
    expect(shownIds(controller)).toEqual([2, 3, 1]);
    fake.emit('toast:max-stack-changed', 1);
    expect(shownIds(controller)).toEqual([2]);
    expect(controller.view().cards[0].leaving).toBe(false);
  });

  it('a card cut off while leaving leaves nothing behind', async () => {
    const { controller } = await mounted();
    fake.emit('toast:max-stack-changed', 1);
    fake.emit('toast:show', toastCard(1));
    await settle();
    controller.dismiss(1);
    fake.emit('toast:show', toastCard(2));
    await settle();
    fake.emit('toast:show', toastCard(1));
    await vi.advanceTimersByTimeAsync(200);
    expect(controller.view().cards).toEqual([
      expect.objectContaining({ leaving: false, payload: expect.objectContaining({ id: 1 }) }),
    ]);
  });
});

describe('trusted host and theme', () => {
  it('trusts the stored server, and follows a server change with the next card', async () => {
    fake.state.settings = { ...fake.state.settings, gotifyUrl: 'http://192.168.1.5:8080/gotify/' };
    const { controller } = await mounted();
    expect(fake.state.trustedHost).toBe('192.168.1.5:8080');
    fake.state.settings = { ...fake.state.settings, gotifyUrl: 'https://LOCALHOST:443' };
    fake.emit('toast:show', toastCard(1, { appImage: 'https://evil.example/x.png' }));
    expect(shownIds(controller)).toEqual([]);
    await settle();
    expect(fake.state.trustedHost).toBe('localhost');
    expect(shownIds(controller)).toEqual([1]);
    fake.state.settings = { ...fake.state.settings, gotifyUrl: 'not a url' };
    fake.emit('toast:show', toastCard(2));
    await settle();
    expect(fake.state.trustedHost).toBeNull();
  });

  it('keeps the order of cards and still shows them when the re-read fails', async () => {
    const { controller } = await mounted();
    fake.hold('readSettings');
    fake.emit('toast:show', toastCard(1));
    fake.emit('toast:show', toastCard(2));
    fake.fail('readSettings');
    fake.release('readSettings');
    await settle();
    expect(shownIds(controller)).toEqual([2, 1]);
  });

  it('follows the window theme under "system" and the main window\'s theme events', async () => {
    const root = document.createElement('div');
    await mounted(root);
    expect(root.dataset.theme).toBe('dark');
    fake.emit('toast:theme-changed', 'light');
    expect(root.dataset.theme).toBe('light');
    fake.windowThemeChanged();
    await settle();
    expect(root.dataset.theme).toBe('dark');
    fake.emit('toast:theme-changed', 'purple');
    expect(root.dataset.theme).toBe('light');
  });

  it('stops following the window theme once the preference is no longer "system"', async () => {
    const root = document.createElement('div');
    await mounted(root);
    fake.state.settings = { ...fake.state.settings, themePreference: 'light' };
    fake.emit('toast:theme-changed', 'light');
    fake.windowThemeChanged();
    await settle();
    expect(root.dataset.theme).toBe('light');
  });

  it('does not follow the window theme for a fixed preference', async () => {
    fake.state.settings = { ...fake.state.settings, themePreference: 'light' };
    const root = document.createElement('div');
    await mounted(root);
    expect(root.dataset.theme).toBe('light');
    fake.windowThemeChanged();
    await settle();
    expect(root.dataset.theme).toBe('light');
  });
});

describe('dispose', () => {
  it('removes every listener and cancels the timers', async () => {
    const { controller } = await mounted();
    fake.emit('toast:show', toastCard(1));
    await settle();
    controller.dismiss(1);
    controller.dispose();
    expect(fake.listening('toast:show')).toBe(false);
    expect(fake.listening('toast:style-changed')).toBe(false);
    expect(fake.listening('toast:theme-changed')).toBe(false);
    fake.clearCalls();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(fake.windowCalls()).toEqual([]);
    expect(warn).not.toHaveBeenCalled();
  });

  it('removes a registration that completes after it', () => {
    const { controller } = startToastController(fake);
    controller.dispose();
    return settle().then(() => {
      expect(fake.listening('toast:show')).toBe(false);
      expect(fake.listening('toast:theme-changed')).toBe(false);
    });
  });
});
