import { daylightSavingEves, localReading } from '../notify/daylightSaving.fixture';
import { connectedRig, flush, RecordingHost, useControllerClock } from '../sync/controller.fixture';
import type { TrayEventHandlers } from '../sync/deps';
import { subscribeTrayEvents, trayBindings, type TrayListen } from './trayEvents';

useControllerClock();

const handlerNames: Array<keyof TrayEventHandlers> = [
  'onOpen',
  'onTogglePause',
  'onToggleSound',
  'onReconnect',
  'onSnooze',
  'onSnoozeUntilNineAm',
  'onClearSnooze',
  'onSetToastMonitor',
];

function recordingHandlers(calls: string[]): TrayEventHandlers {
  const record =
    (name: string) =>
    (...args: unknown[]) =>
      void calls.push([name, ...args].join(' '));
  return Object.fromEntries(handlerNames.map((name) => [name, record(name)])) as never;
}

/** A listen whose subscriptions complete only when the test lets them. */
function heldListen(host: RecordingHost) {
  const waiting: Array<() => void> = [];
  const listen: TrayListen = (event, handler) =>
    new Promise((resolve) => waiting.push(() => void host.listen(event, handler).then(resolve)));
  return {
    listen,
    async release(count = Infinity) {
      for (let i = 0; i < count && waiting.length > 0; i += 1) {
        waiting.shift()?.();
        await flush();
      }
    },
  };
}

const trayEvents = trayBindings.map((binding) => binding.event);
const listening = (host: RecordingHost) => trayEvents.filter((e) => host.listenerCount(e) > 0);

describe('subscribeTrayEvents', () => {
  it.each([
    ['tray:open', null, 'onOpen'],
    ['tray:toggle-pause', null, 'onTogglePause'],
    ['tray:toggle-sound', null, 'onToggleSound'],
    ['tray:reconnect', null, 'onReconnect'],
    ['tray:snooze:15m', null, 'onSnooze 900000'],
    ['tray:snooze:1h', null, 'onSnooze 3600000'],
    ['tray:snooze:4h', null, 'onSnooze 14400000'],
    ['tray:snooze:9am', null, 'onSnoozeUntilNineAm'],
    ['tray:clear-snooze', null, 'onClearSnooze'],
    ['tray:set-toast-monitor', 'auto', 'onSetToastMonitor auto'],
    ['tray:set-toast-monitor', 'DP-1:0,0', 'onSetToastMonitor DP-1:0,0'],
  ])('%s (payload %s) calls %s', async (event, payload, expected) => {
    const host = new RecordingHost();
    const calls: string[] = [];
    await subscribeTrayEvents(recordingHandlers(calls), host.listen);
    host.fire(event, payload);
    expect(calls).toEqual([expected]);
  });

  it('subscribes in the table order, and a monitor choice without an id reaches no handler', async () => {
    const host = new RecordingHost();
    const order: string[] = [];
    const calls: string[] = [];
    await subscribeTrayEvents(recordingHandlers(calls), (event, handler) => {
      order.push(event);
      return host.listen(event, handler);
    });
    expect(order).toEqual([
      'tray:open',
      'tray:toggle-pause',
      'tray:toggle-sound',
      'tray:reconnect',
      'tray:snooze:15m',
      'tray:snooze:1h',
      'tray:snooze:4h',
      'tray:snooze:9am',
      'tray:clear-snooze',
      'tray:set-toast-monitor',
    ]);
    host.fire('tray:set-toast-monitor', 3);
    host.fire('tray:set-toast-monitor', null);
    expect(calls).toEqual([]);
  });

  it('leaves the events of absent handlers unsubscribed', async () => {
    const host = new RecordingHost();
    await subscribeTrayEvents({ onSnooze: () => undefined, onOpen: () => undefined }, host.listen);
    expect(listening(host)).toEqual([
      'tray:open',
      'tray:snooze:15m',
      'tray:snooze:1h',
      'tray:snooze:4h',
    ]);
  });

  it('gives a removal of every subscription', async () => {
    const host = new RecordingHost();
    const remove = await subscribeTrayEvents(recordingHandlers([]), host.listen);
    expect(listening(host)).toEqual(trayEvents);
    remove();
    expect(listening(host)).toEqual([]);
  });

  it('after a failed subscription leaves the later events unheard and still removes the earlier', async () => {
    const host = new RecordingHost();
    const remove = await subscribeTrayEvents(recordingHandlers([]), (event, handler) =>
      event === 'tray:reconnect' ? Promise.reject('no bridge') : host.listen(event, handler),
    );
    expect(listening(host)).toEqual(['tray:open', 'tray:toggle-pause', 'tray:toggle-sound']);
    remove();
    expect(listening(host)).toEqual([]);
  });
});

describe('the tray events in the main window', () => {
  async function rigWithTray() {
    const tray = new RecordingHost();
    const rig = await connectedRig({
      subscribeTrayEvents: (handlers) => subscribeTrayEvents(handlers, tray.listen),
    });
    await flush();
    return { rig, tray };
  }

  async function snoozeAt(moment: Date): Promise<number | undefined> {
    const { rig, tray } = await rigWithTray();
    vi.setSystemTime(moment);
    tray.fire('tray:snooze:9am', null);
    await flush();
    return rig.state().settings.notificationsSnoozedUntil;
  }

  it.each([
    ['08:59', new Date(2024, 4, 1, 8, 59), new Date(2024, 4, 1, 9, 0)],
    ['08:59:59.999', new Date(2024, 4, 1, 8, 59, 59, 999), new Date(2024, 4, 1, 9, 0)],
    ['09:00:00.000', new Date(2024, 4, 1, 9, 0), new Date(2024, 4, 2, 9, 0)],
    ['the last evening of the year', new Date(2024, 11, 31, 22, 0), new Date(2025, 0, 1, 9, 0)],
  ])('"tray:snooze:9am" at %s snoozes until the next 09:00', async (_, now, until) => {
    expect(await snoozeAt(now)).toBe(until.getTime());
  });

  it.each(daylightSavingEves)(
    '"tray:snooze:9am" around the %s change snoozes until 09:00 on the clock',
    async (_zone, month, day) => {
      expect(localReading((await snoozeAt(new Date(2024, month, day, 21, 0))) ?? 0)).toEqual([
        month,
        day + 1,
        9,
        0,
      ]);
      expect(localReading((await snoozeAt(new Date(2024, month, day + 1, 8, 30))) ?? 0)).toEqual([
        month,
        day + 1,
        9,
        0,
      ]);
    },
  );

  it('"tray:open" closes the settings view', async () => {
    const { rig, tray } = await rigWithTray();
    rig.app.actions.openSettings();
    tray.fire('tray:open', null);
    expect(rig.state().settingsOpen).toBe(false);
  });

  it('removes every tray listener that completes after the window root went away', async () => {
    const tray = new RecordingHost();
    const held = heldListen(tray);
    const rig = await connectedRig({
      subscribeTrayEvents: (handlers) => subscribeTrayEvents(handlers, held.listen),
    });
    await held.release(3);
    expect(listening(tray)).toEqual(['tray:open', 'tray:toggle-pause', 'tray:toggle-sound']);
    rig.stop();
    await held.release();
    expect(listening(tray)).toEqual([]);
  });
});
