import { muteForever } from '../store/appMutes';
import { emptyLocalState, type LocalState } from '../store/localState';
import { createSingleFlight } from '../store/singleFlight';
import {
  configured,
  connectedRig,
  flush,
  startRig,
  type Rig,
  useControllerClock,
} from './controller.fixture';

useControllerClock();

/** What the action wrote, asked of the tray and broadcast, in order. */
async function run(rig: Rig, action: () => Promise<unknown>): Promise<string[]> {
  const from = rig.host.log.length;
  await action().catch(() => undefined);
  await flush();
  return rig.host.log.slice(from).filter((e) => !e.startsWith('update_tray_badge'));
}

describe('a settings action', () => {
  it.each([
    [
      'a bottom offset of 612.4',
      (r: Rig) => r.app.actions.onToastBottomOffsetChange(612.4),
      ['save {"toastBottomOffset":500}', 'emit toast:bottom-offset-changed 500'],
    ],
    [
      'a bottom offset of -250',
      (r: Rig) => r.app.actions.onToastBottomOffsetChange(-250),
      ['save {"toastBottomOffset":-200}', 'emit toast:bottom-offset-changed -200'],
    ],
    [
      'a bottom offset that is not finite',
      (r: Rig) => r.app.actions.onToastBottomOffsetChange(Number.NaN),
      ['save {"toastBottomOffset":0}', 'emit toast:bottom-offset-changed 0'],
    ],
    [
      'a stack of 0',
      (r: Rig) => r.app.actions.onToastMaxStackChange(0),
      ['save {"toastMaxStack":1}', 'emit toast:max-stack-changed 1'],
    ],
    [
      'a stack of 9.6',
      (r: Rig) => r.app.actions.onToastMaxStackChange(9.6),
      ['save {"toastMaxStack":8}', 'emit toast:max-stack-changed 8'],
    ],
    [
      'a monitor',
      (r: Rig) => r.app.actions.setToastMonitor('HDMI-1'),
      [
        'save {"toastMonitor":"HDMI-1"}',
        'set_tray_toast_monitor {"id":"HDMI-1"}',
        'emit toast:monitor-changed "HDMI-1"',
      ],
    ],
    [
      'a custom dismiss time',
      (r: Rig) => r.app.actions.onToastDismissChange('custom', 90),
      [
        'save {"toastDismissMode":"custom","toastDismissSeconds":60}',
        'emit toast:dismiss-time-changed {"mode":"custom","seconds":60}',
      ],
    ],
    [
      'another dismiss mode',
      (r: Rig) => r.app.actions.onToastDismissChange('fast', 1),
      [
        'save {"toastDismissMode":"priority","toastDismissSeconds":2}',
        'emit toast:dismiss-time-changed {"mode":"priority","seconds":2}',
      ],
    ],
    [
      'a placement',
      (r: Rig) => r.app.actions.onToastPlacementChange('top-left'),
      ['save {"toastPlacement":"top-left"}', 'emit toast:placement-changed "top-left"'],
    ],
    [
      'an overflow mode',
      (r: Rig) => r.app.actions.onToastOverflowModeChange('queue'),
      ['save {"toastOverflowMode":"queue"}', 'emit toast:overflow-mode-changed "queue"'],
    ],
    [
      'a style',
      (r: Rig) => r.app.actions.onToastStyleChange({ cardPadding: 12 }),
      ['save {"toastStyle":{"cardPadding":12}}', 'emit toast:style-changed {"cardPadding":12}'],
    ],
    [
      'a style reset',
      (r: Rig) => r.app.actions.onToastStyleReset(),
      ['save {}', 'emit toast:style-changed null'],
    ],
    [
      'a sound',
      (r: Rig) =>
        r.app.actions.onNotificationSoundChange({
          enabled: true,
          volume: 30,
          mode: 'all',
          preset: 'alert',
        }),
      [
        'save {"notificationSound":{"enabled":true,"volume":30,"mode":"all","preset":"alert"}}',
        'set_tray_sound_label {"enabled":true}',
      ],
    ],
    [
      'the pause',
      (r: Rig) => r.app.actions.togglePause(),
      ['save {"notificationsPaused":true}', 'set_tray_pause_label {"paused":true}'],
    ],
    [
      'the sound on the tray',
      (r: Rig) => r.app.actions.toggleSound(),
      [
        'save {"notificationSound":{"enabled":true,"volume":45,"mode":"all","preset":"chime"}}',
        'set_tray_sound_label {"enabled":true}',
      ],
    ],
  ])('%s: saved, then told in order', async (_, action, expected) => {
    const rig = await connectedRig();
    expect(await run(rig, () => action(rig))).toEqual(expected);
  });

  it('keeps two quick style edits, each saved over the other, the last told last', async () => {
    const rig = await connectedRig({ stored: { ...configured, toastStyle: { cardRadius: 8 } } });
    const log = await run(rig, () =>
      Promise.all([
        rig.app.actions.onToastStyleChange({ iconSize: 48 }),
        rig.app.actions.onToastStyleChange({ cardPadding: 12, iconSize: 40 }),
      ]),
    );
    expect(log).toEqual([
      'save {"toastStyle":{"cardRadius":8,"iconSize":48}}',
      'emit toast:style-changed {"cardRadius":8,"iconSize":48}',
      'save {"toastStyle":{"cardRadius":8,"iconSize":40,"cardPadding":12}}',
      'emit toast:style-changed {"cardRadius":8,"iconSize":40,"cardPadding":12}',
    ]);
    expect(rig.state().settings.toastStyle).toEqual({
      cardRadius: 8,
      iconSize: 40,
      cardPadding: 12,
    });
  });

  it('that cannot be saved reaches the caller, and nothing follows', async () => {
    const rig = await connectedRig();
    rig.settings.updateFailure = 'disk full';
    const from = rig.host.log.length;
    await expect(rig.app.actions.setToastMonitor('HDMI-1')).rejects.toBe('disk full');
    expect(rig.host.log.slice(from)).toEqual(['save failed']);
    expect(rig.state().settings.toastMonitor).toBeUndefined();
  });

  it.each([
    ['fails', (r: Rig) => r.host.fail('set_tray_toast_monitor')],
    ['hangs', (r: Rig) => r.host.hang('set_tray_toast_monitor')],
  ])('waits for the tray, which %s, before it broadcasts', async (how, breakIt) => {
    const rig = await connectedRig();
    breakIt(rig);
    const log = await run(rig, async () => void rig.app.actions.setToastMonitor('HDMI-1'));
    expect(log).toEqual(
      how === 'fails'
        ? [
            'save {"toastMonitor":"HDMI-1"}',
            'set_tray_toast_monitor {"id":"HDMI-1"}',
            'emit toast:monitor-changed "HDMI-1"',
          ]
        : ['save {"toastMonitor":"HDMI-1"}', 'set_tray_toast_monitor {"id":"HDMI-1"}'],
    );
  });

  it('logs a broadcast that failed and still resolves', async () => {
    const rig = await connectedRig();
    rig.host.fail('toast:placement-changed', 'event service down');
    await expect(rig.app.actions.onToastPlacementChange('top-left')).resolves.toBeUndefined();
    expect(console.warn).toHaveBeenCalledWith(
      '[app]',
      'broadcast failed:',
      'toast:placement-changed',
      'event service down',
    );
  });

  it('from two quick tray clicks on the pause ends where the user expects', async () => {
    const rig = await connectedRig();
    rig.tray.onTogglePause();
    rig.tray.onTogglePause();
    await flush();
    expect(rig.state().settings.notificationsPaused).toBe(false);
    expect(rig.host.entries('set_tray_pause_label')).toEqual([
      'set_tray_pause_label {"paused":false}',
      'set_tray_pause_label {"paused":true}',
      'set_tray_pause_label {"paused":false}',
    ]);
  });

  it('pauses by hand over a running snooze', async () => {
    const rig = await connectedRig({
      stored: { ...configured, notificationsSnoozedUntil: Date.now() + 3_600_000 },
    });
    await rig.app.actions.togglePause();
    expect(rig.state().settings).toMatchObject({ notificationsPaused: true });
  });

  it.each([
    [3_600_000, Date.parse('2024-05-01T11:00:00Z')],
    [muteForever, muteForever],
    [muteForever + 1, muteForever],
  ])('mutes an application for %d ms until %d', async (duration, expiry) => {
    const rig = await connectedRig();
    await rig.app.actions.onMuteApp(2, duration);
    expect(rig.state().settings.appMutes).toEqual({ 2: expiry });
    await rig.app.actions.onUnmuteApp(2);
    expect(rig.state().settings.appMutes).toEqual({});
  });

  it.each([
    ['snooze', (r: Rig) => r.app.actions.snoozeFor(900_000)],
    ['snooze until nine', (r: Rig) => r.app.actions.snoozeUntilNineAm()],
    ['clear the snooze', (r: Rig) => r.app.actions.clearSnooze()],
    [
      'change the quiet hours',
      (r: Rig) => r.app.actions.onQuietHoursChange({ enabled: true, start: '22:00', end: '7:00' }),
    ],
  ])('moves the header clock on: %s', async (_, action) => {
    const rig = await connectedRig();
    vi.setSystemTime(Date.now() + 10_000);
    await action(rig);
    expect(rig.state().clockNow).toBe(Date.now());
  });

  // An idle window draws nothing every 30 s: only a change of the shown pause moves the clock.
  it('moves the header clock on its tick only when the shown pause changes', async () => {
    const rig = await connectedRig();
    const start = rig.state().clockNow;
    await vi.advanceTimersByTimeAsync(90_000);
    expect(rig.state().clockNow).toBe(start);

    await rig.app.actions.snoozeFor(60_000);
    const snoozedAt = rig.state().clockNow;
    await vi.advanceTimersByTimeAsync(30_000);
    expect(rig.state().clockNow).toBe(snoozedAt); // still snoozed
    await vi.advanceTimersByTimeAsync(30_000);
    expect(rig.state().clockNow).toBe(Date.now()); // the snooze ended on this tick
  });

  it('snoozes until 9:00 today when that is ahead, else tomorrow', async () => {
    vi.setSystemTime(new Date(2024, 4, 1, 8, 59, 59));
    const rig = await connectedRig();
    await rig.app.actions.snoozeUntilNineAm();
    expect(rig.state().settings.notificationsSnoozedUntil).toBe(
      new Date(2024, 4, 1, 9, 0, 0).getTime(),
    );
    vi.setSystemTime(new Date(2024, 4, 1, 9, 0, 0));
    await rig.app.actions.snoozeUntilNineAm();
    expect(rig.state().settings.notificationsSnoozedUntil).toBe(
      new Date(2024, 4, 2, 9, 0, 0).getTime(),
    );
  });

  it('re-themes on a new theme preference', async () => {
    const rig = await connectedRig();
    await rig.app.actions.onThemeChange('dark');
    expect(rig.themes).toEqual([undefined, 'dark']);
  });

  it('prunes by a new retention policy', async () => {
    const rig = await connectedRig();
    await rig.app.actions.onSetRetention({ mode: 'count', max: 500 });
    expect(rig.db.prunes.at(-1)).toEqual({ mode: 'count', max: 500 });
  });

  it('saves the connection, closes the settings view and connects to the new server', async () => {
    const rig = await startRig({ stored: {} });
    expect(rig.state().settingsOpen).toBe(true);
    await rig.app.actions.saveConnectionSettings({
      gotifyUrl: 'https://g2.lan:8443',
      clientToken: 'T',
    });
    expect(rig.state()).toMatchObject({ settingsOpen: false, connectionState: 'connected' });
    expect(rig.trustedHosts).toEqual(['g2.lan:8443']);
  });
});

describe('a backup import', () => {
  const backup = JSON.stringify({
    settings: { notificationsPaused: true, toastMonitor: 'DP-2', toastStyle: { cardGap: true } },
  });

  it('saves, syncs the tray, sends every toast setting and connects', async () => {
    const rig = await connectedRig();
    const log = await run(rig, () => rig.app.actions.onImportSettingsBackup(backup));
    expect(log.filter((e) => !e.startsWith('save'))).toEqual([
      'set_tray_pause_label {"paused":true}',
      'set_tray_sound_label {"enabled":false}',
      'set_tray_toast_monitor {"id":"DP-2"}',
      'emit toast:monitor-changed "DP-2"',
      'emit toast:placement-changed "bottom-right"',
      'emit toast:bottom-offset-changed 0',
      'emit toast:max-stack-changed 3',
      'emit toast:overflow-mode-changed "displace"',
      'emit toast:dismiss-time-changed {"mode":"priority","seconds":6}',
      'emit toast:style-changed {"cardGap":true}',
    ]);
    expect(rig.streams).toHaveLength(2);
    expect(rig.state().settings.clientToken).toBe('C-token');
  });

  it('tells which other server a backup named', async () => {
    const rig = await connectedRig();
    await expect(rig.app.actions.onImportSettingsBackup(backup)).resolves.toEqual({
      newServer: null,
    });
    const elsewhere = JSON.stringify({ settings: { gotifyUrl: 'https://other.example' } });
    await expect(rig.app.actions.onImportSettingsBackup(elsewhere)).resolves.toEqual({
      newServer: 'https://other.example',
    });
  });

  it('that does not parse changes nothing and reaches the caller', async () => {
    const rig = await connectedRig();
    await expect(rig.app.actions.onImportSettingsBackup('null')).rejects.toThrow(
      'Backup file is not a settings backup.',
    );
    expect(rig.settings.saves).toEqual([]);
  });

  it('whose settings are not configured leaves the connection alone', async () => {
    const rig = await connectedRig();
    const unconfigured = JSON.stringify({ settings: { gotifyUrl: '' } });
    await rig.app.actions.onImportSettingsBackup(unconfigured);
    expect(rig.streams).toHaveLength(1);
    expect(rig.state().connectionState).toBe('connected');
  });

  it('exports the current settings', async () => {
    const rig = await connectedRig();
    expect(JSON.parse(rig.app.actions.onExportSettingsBackup()).settings.gotifyUrl).toBe(
      configured.gotifyUrl,
    );
  });
});

describe('the markers', () => {
  it('are saved after each change that changes something', async () => {
    const rig = await connectedRig({ before: (r) => void r.server.postMany(3) });
    rig.app.actions.onTogglePin(2);
    rig.app.actions.onSetPinnedMany([2], true);
    rig.app.actions.onSetDismissedMany([], true);
    rig.app.actions.onMarkReadMany([1, 3]);
    await flush();
    expect(rig.localState.saved).toHaveLength(2);
    expect(rig.state().unreadCount).toBe(1);
    rig.app.actions.onMarkAllRead();
    expect(rig.state().unreadCount).toBe(0);
  });

  it('that cannot be saved stay in memory, with a log line', async () => {
    const rig = await connectedRig();
    rig.localState.saveFailure = 'disk full';
    rig.app.actions.onToggleDismiss(7);
    await flush();
    expect(rig.state().localState.dismissedIds.has(7)).toBe(true);
    expect(console.warn).toHaveBeenCalledWith('[app]', 'local state save failed:', 'disk full');
  });

  it('are emptied by a reset', async () => {
    const all = new Set([1]);
    const rig = await connectedRig({
      localState: { pinnedIds: all, dismissedIds: all, readIds: all },
    });
    await rig.app.actions.onResetLocalState();
    expect(rig.state().localState.readIds.size).toBe(0);
  });

  it('stay when a reset cannot be written, and the failure reaches the caller', async () => {
    const old = new Set([1]);
    const rig = await connectedRig({
      localState: { pinnedIds: old, dismissedIds: old, readIds: old },
      before: (r) => {
        r.server.post();
        r.localState.port.resetLocalState = () => Promise.reject('disk full');
      },
    });
    await expect(rig.app.actions.onResetLocalState()).rejects.toBe('disk full');
    expect(rig.state().localState.pinnedIds).toBe(old);
  });

  it('changed while a reset is being written keep the reset and the change', async () => {
    const old = new Set([1]);
    let release!: () => void;
    const rig = await connectedRig({
      localState: { pinnedIds: old, dismissedIds: old, readIds: old },
      before: (r) => {
        // One write at a time, the newest waiting, as the real store writes them.
        const port = r.localState.port;
        const write = createSingleFlight(async (state: LocalState) => {
          if (state === emptyLocalState) await new Promise<void>((done) => (release = done));
          r.localState.stored = state;
        });
        port.saveLocalState = write;
        port.resetLocalState = () => write(emptyLocalState).then(() => emptyLocalState);
      },
    });
    const reset = rig.app.actions.onResetLocalState();
    await flush();
    rig.app.actions.onTogglePin(2);
    release();
    await reset;
    await flush();
    for (const local of [rig.state().localState, rig.localState.stored])
      expect([...local.pinnedIds, ...local.dismissedIds, ...local.readIds]).toEqual([2]);
  });
});

describe('the markers at start and at each prune', () => {
  it('made before the stored ones loaded are kept with them', async () => {
    let load!: () => void;
    const rig = await startRig({
      localState: { ...emptyLocalState, pinnedIds: new Set([1]) },
      before: (r) => {
        r.server.postMany(2).forEach((m) => r.db.rows.set(m.id, m));
        const stored = r.localState.port.loadLocalState;
        r.localState.port.loadLocalState = () =>
          new Promise((resolve) => (load = () => void stored().then(resolve)));
      },
    });
    rig.app.actions.onTogglePin(2);
    rig.setFocus(true); // reads the list the database gave
    rig.setFocus(false); // so the connect reads nothing again
    load();
    await flush();
    for (const local of [rig.state().localState, rig.localState.stored])
      expect(local).toMatchObject({ pinnedIds: new Set([1, 2]), readIds: new Set([2, 1]) });
  });

  it('of messages neither listed nor stored go', async () => {
    const rig = await connectedRig({
      localState: {
        pinnedIds: new Set([2, 98]),
        dismissedIds: new Set(),
        readIds: new Set([1, 99]),
      },
      before: (r) => void r.server.postMany(2),
    });
    await rig.app.actions.onSetRetention({ mode: 'count', max: 1000 });
    await flush();
    expect(rig.localState.stored).toEqual({
      pinnedIds: new Set([2]),
      dismissedIds: new Set(),
      readIds: new Set([1]),
    });
  });
});

describe('host events', () => {
  it('"main:select-message" asks the feed for the message and closes the settings', async () => {
    const rig = await connectedRig();
    rig.app.actions.openSettings();
    rig.host.fire('main:select-message', 12);
    rig.host.fire('main:select-message', 12);
    expect(rig.state()).toMatchObject({
      requestedSelectId: 12,
      selectRequestCount: 2,
      settingsOpen: false,
    });
  });

  it('the tray "Open" closes the settings view', async () => {
    const rig = await connectedRig();
    rig.app.actions.openSettings();
    rig.tray.onOpen();
    expect(rig.state().settingsOpen).toBe(false);
  });

  it('the tray "Reconnect" reconnects the stream at once', async () => {
    const rig = await connectedRig();
    rig.tray.onReconnect();
    expect(rig.stream().reconnects).toBe(1);
  });

  it('are no longer heard after the window closed', async () => {
    const rig = await connectedRig();
    rig.stop();
    expect(rig.host.listenerCount('main:select-message')).toBe(0);
    expect(rig.stream().closed).toBe(true);
  });
});
