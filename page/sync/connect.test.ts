import {
  configured,
  connectedRig,
  flush,
  serverUrl,
  startRig,
  type Rig,
  useControllerClock,
  ids,
  openStreams,
} from './controller.fixture';

useControllerClock();

describe('start-up and connect', () => {
  it('loads the recent messages and applications, then opens the stream', async () => {
    const rig = await startRig({
      before: (r) => {
        r.server.postMany(3);
      },
    });
    expect(rig.state()).toMatchObject({
      settingsLoaded: true,
      connectionState: 'connected',
      connectionDetail: null,
      streamLive: false,
    });
    expect(ids(rig.state().messages)).toEqual([3, 2, 1]);
    expect(rig.state().applications.map((a) => a.image)).toEqual([
      `${serverUrl}/image/backup.png`,
      '',
    ]);
    expect(rig.warmed).toEqual([`${serverUrl}/image/backup.png`]);
    expect(rig.trustedHosts).toEqual(['gotify.lan']);
    expect(rig.server.requests).toEqual([
      'GET /version',
      'GET /message?limit=50',
      'GET /application',
    ]);
    expect(openStreams(rig)).toHaveLength(1);
    rig.stream().open();
    expect(rig.state().streamLive).toBe(true);
  });

  it('opens the settings view when not configured and connects nothing', async () => {
    const rig = await startRig({ stored: {} });
    expect(rig.state()).toMatchObject({ connectionState: 'not-configured', settingsOpen: true });
    expect(rig.server.requests).toEqual([]);
    expect(openStreams(rig)).toHaveLength(0);
  });

  it('syncs the tray in order from the stored settings before it connects', async () => {
    const rig = await startRig({
      stored: {
        ...configured,
        notificationsPaused: true,
        notificationSound: { enabled: true, volume: 40, mode: 'all', preset: 'soft' },
        toastMonitor: 'HDMI-1',
      },
    });
    expect(rig.host.entries('set_tray', 'update_tray_badge')).toEqual([
      'update_tray_badge {"count":0}',
      'set_tray_pause_label {"paused":true}',
      'set_tray_sound_label {"enabled":true}',
      'set_tray_toast_monitor {"id":"HDMI-1"}',
    ]);
  });

  it('waits for each tray command, and goes on when one fails', async () => {
    const rig = await startRig({
      before: (r) => {
        r.host.fail('set_tray_pause_label');
        r.host.hang('set_tray_sound_label');
      },
    });
    expect(rig.host.entries('set_tray')).toEqual([
      'set_tray_pause_label {"paused":false}',
      'set_tray_sound_label {"enabled":false}',
    ]);
    expect(rig.server.requests).toEqual([]);
    // The stream's handshake does not wait for the tray.
    expect(openStreams(rig)).toHaveLength(1);
    rig.stop();
    expect(openStreams(rig)).toHaveLength(0);
  });

  it.each([
    ['the settings', (r: Rig) => (r.settings.loadFailure = new Error('settings.json is broken'))],
    ['the local state', (r: Rig) => (r.localState.loadFailure = new Error('state is broken'))],
  ])(
    'shows the error view when %s cannot be loaded, keeps what loaded, and retries',
    async (_, breakIt) => {
      const rig = await startRig({
        stored: { ...configured, themePreference: 'dark' },
        before: breakIt,
      });
      expect(rig.state().connectionState).toBe('error');
      expect(rig.state().settingsLoaded).toBe(true);
      expect(rig.server.requests).toEqual([]);
      expect(rig.host.entries('set_tray')).toEqual([]);

      rig.settings.loadFailure = null;
      rig.localState.loadFailure = null;
      await rig.app.actions.refreshConnection();
      expect(rig.state().connectionState).toBe('connected');
      expect(rig.state().settings.themePreference).toBe('dark');
    },
  );

  it('never saves markers that did not load, so the stored ones survive', async () => {
    const rig = await startRig({
      before: (r) => (r.localState.loadFailure = new Error('state is broken')),
    });
    rig.app.actions.onTogglePin(4);
    expect(rig.state().localState.pinnedIds.has(4)).toBe(true);
    await flush();
    expect(rig.localState.saved).toEqual([]);
  });

  it('shows why the client token cannot be read, with the other settings loaded', async () => {
    const rig = await startRig({
      stored: { gotifyUrl: serverUrl, themePreference: 'light' },
      before: (r) =>
        (r.settings.tokenFailureValue = 'The name org.freedesktop.secrets was not provided'),
    });
    expect(rig.state()).toMatchObject({
      connectionState: 'not-configured',
      settingsOpen: true,
      tokenProblem: 'The name org.freedesktop.secrets was not provided',
      settings: { gotifyUrl: serverUrl, clientToken: '', themePreference: 'light' },
    });
  });

  it.each([
    [
      'unreachable',
      (r: Rig) => (r.server.down = true),
      'Could not reach the Gotify server.',
      false,
    ],
    [
      'refusing the token',
      (r: Rig) => (r.server.refuseWith = 401),
      'Invalid or unauthorized Gotify client token.',
      true,
    ],
    [
      'failing',
      (r: Rig) => (r.server.refuseWith = 500),
      'Gotify request failed with status 500.',
      false,
    ],
    [
      'given a blank token',
      (r: Rig) => (r.settings.stored.clientToken = '   '),
      'Gotify client token is required.',
      false,
    ],
  ])(
    'shows the error view when the server is %s, with no stream',
    async (_, breakIt, detail, tokenRefused) => {
      const rig = await startRig({ before: breakIt });
      expect(rig.state()).toMatchObject({
        connectionState: 'error',
        connectionDetail: detail,
        tokenRefused,
      });
      expect(openStreams(rig)).toHaveLength(0);
    },
  );

  it('connects on the next resync trigger after a failed connect, and goes live', async () => {
    const rig = await startRig({ before: (r) => (r.server.down = true) });
    rig.server.down = false;
    rig.comeOnline();
    await flush();
    expect(rig.state().connectionState).toBe('connected');
    expect(openStreams(rig)).toHaveLength(1);
  });

  it('tries a server it could not reach again on the back-off until it answers, then stops', async () => {
    const rig = await startRig({ before: (r) => (r.server.down = true) });
    const pings = () => rig.server.requests.filter((r) => r === 'GET /version').length;
    for (const [waitMs, expected] of [
      [999, 1],
      [1, 2],
      [2_000, 3],
      [4_000, 4],
    ]) {
      await vi.advanceTimersByTimeAsync(waitMs);
      expect(pings()).toBe(expected);
    }
    expect(rig.state().connectionState).toBe('error');
    rig.server.down = false;
    await vi.advanceTimersByTimeAsync(8_000);
    expect(rig.state().connectionState).toBe('connected');
    expect(openStreams(rig)).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(120_000);
    expect(pings()).toBe(5);
  });

  it('leaves a connect whose token the server refused, or one after the stop, to the user', async () => {
    for (const status of [401, 403]) {
      const rig = await startRig({ before: (r) => (r.server.refuseWith = status) });
      await vi.advanceTimersByTimeAsync(60_000);
      expect(rig.state().connectionState).toBe('error');
      expect(rig.server.requests).toEqual(['GET /version']);
    }
    const stopped = await startRig({ before: (r) => (r.server.down = true) });
    stopped.stop();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(stopped.server.requests).toEqual(['GET /version']);
  });

  it('lets the newest of two overlapping connects stand when the older ends last', async () => {
    const rig = await connectedRig({ before: (r) => void r.server.postMany(2) });
    const release = rig.server.hold('gotify.lan');
    const older = rig.app.actions.refreshConnection();
    await flush();
    rig.server.messages = [];
    rig.db.rows.clear();
    await rig.app.actions.saveConnectionSettings({
      gotifyUrl: 'https://other.lan',
      clientToken: 'O-token',
    });
    expect(rig.state()).toMatchObject({ connectionState: 'connected', messages: [] });
    rig.server.post(); // what only the older connect would see
    release();
    await older;
    expect(rig.state()).toMatchObject({ connectionState: 'connected', messages: [] });
    expect(openStreams(rig).map((s) => s.url)).toEqual(['https://other.lan']);
    expect(rig.trustedHosts).toEqual(['gotify.lan', 'other.lan']);
  });

  it('keeps what the stream brought while a connect ran', async () => {
    // Without the database, which would otherwise hand the message back.
    const rig = await connectedRig({ databaseFailure: new Error('no database') });
    const release = rig.server.hold();
    const reconnect = rig.app.actions.refreshConnection();
    await flush();
    const live = rig.server.post();
    rig.stream().frame(live);
    rig.server.messages = []; // gone from the server's answer meanwhile
    release();
    await reconnect;
    expect(ids(rig.state().messages)).toContain(live.id);
    expect(rig.notified.map((m) => m.id)).toEqual([live.id]);
  });

  it('stops following the old server once a connect to another begins', async () => {
    const rig = await connectedRig({ before: (r) => void r.server.postMany(2) });
    const release = rig.server.hold('other.lan');
    const moving = rig.app.actions.saveConnectionSettings({
      gotifyUrl: 'https://other.lan',
      clientToken: 'O-token',
    });
    await flush();
    const old = rig.streams[0];
    // The old server's, far above the new one's ids.
    old.frame({ ...rig.server.messages[0], id: 900, title: 'Elsewhere' });
    release();
    await moving;
    expect(old.closed).toBe(true);
    rig.stream().open();
    rig.stream().drop();
    rig.stream().retrying();
    const missed = rig.server.postMany(2);
    rig.stream().open();
    await flush(2_000);
    expect(ids(rig.state().messages)).not.toContain(900);
    expect(rig.notified.map((m) => m.id)).toEqual(ids(missed));
  });

  it('forgets the list and the trusted host when the settings become unconfigured', async () => {
    const rig = await connectedRig({ before: (r) => void r.server.postMany(2) });
    await rig.app.actions.saveConnectionSettings({ gotifyUrl: '', clientToken: '' });
    expect(rig.state()).toMatchObject({
      connectionState: 'not-configured',
      messages: [],
      applications: [],
      streamLive: false,
    });
    expect(rig.stream().closed).toBe(true);
    expect(rig.trustedHosts).toEqual(['gotify.lan', null]);
  });
});

describe('the stream of a connect', () => {
  it('opens before the first load ends; its frames are taken once when the connect is done', async () => {
    let release!: () => void;
    const rig = await startRig({
      before: (r) => {
        r.server.postMany(2);
        release = r.server.hold();
      },
    });
    expect(rig.state().connectionState).toBe('connecting');
    expect(openStreams(rig)).toHaveLength(1);
    rig.stream().open();
    const listedToo = rig.server.post();
    rig.stream().frame(listedToo);
    release();
    await flush(2_000);
    rig.stream().frame(rig.server.post());
    await flush();
    expect(ids(rig.state().messages)).toEqual([4, 3, 2, 1]);
    expect(rig.db.ids()).toEqual([4, 3, 2, 1]);
    expect(rig.notified.map((m) => m.id)).toEqual([4]);
    expect(rig.state()).toMatchObject({ connectionState: 'connected', streamLive: true });
    // Open before the list was asked for: nothing fell between the two.
    expect(rig.server.requests.filter((r) => r.startsWith('GET /message'))).toEqual([
      'GET /message?limit=50',
    ]);
  });

  it('opened by the page before the controller started is the one it takes, with its frames once', async () => {
    let release!: () => void;
    let loads!: ReturnType<typeof vi.spyOn>;
    const rig = await startRig({
      early: true,
      before: (r) => {
        r.server.postMany(2);
        release = r.server.hold();
        loads = vi.spyOn(r.settings.port, 'loadSettings');
      },
    });
    expect(rig.streams).toHaveLength(1);
    rig.stream().open();
    const listedToo = rig.server.post();
    rig.stream().frame(listedToo);
    release();
    await flush(2_000);
    const live = rig.server.post();
    rig.stream().frame(live);
    await flush();
    expect(rig.streams).toHaveLength(1);
    expect(loads).toHaveBeenCalledTimes(1);
    expect(ids(rig.state().messages)).toEqual([4, 3, 2, 1]);
    expect(rig.db.ids()).toEqual([4, 3, 2, 1]);
    expect(rig.notified.map((m) => m.id)).toEqual([live.id]);
    expect(rig.state()).toMatchObject({ connectionState: 'connected', streamLive: true });
    expect(rig.server.requests.filter((r) => r.startsWith('GET /message'))).toEqual([
      'GET /message?limit=50',
    ]);
  });

  it('opened by the page is closed when the start-up load fails after it', async () => {
    const rig = await startRig({
      early: true,
      before: (r) => (r.localState.loadFailure = new Error('unreadable')),
    });
    expect(rig.streams).toHaveLength(1);
    expect(rig.stream().closed).toBe(true);
    expect(rig.state().connectionState).toBe('error');
  });

  it('that opens after the list was asked for has what the list missed notified once', async () => {
    let releaseList!: () => void;
    const rig = await startRig({ before: (r) => (releaseList = r.server.holdListAnswers()) });
    rig.stream().open();
    const missed = rig.server.post();
    rig.stream().frame(missed);
    releaseList();
    await flush(2_000);
    expect(ids(rig.state().messages)).toEqual([missed.id]);
    expect(rig.db.ids()).toEqual([missed.id]);
    expect(rig.notified).toEqual([missed]);
  });
});
