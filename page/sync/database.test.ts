import type { Message } from '../client/types';
import { pruneIntervalMs } from './constants';
import {
  configured,
  connectedRig,
  flush,
  startRig,
  type Rig,
  useControllerClock,
  ids,
} from './controller.fixture';

useControllerClock();

const countPolicy = { mode: 'count', max: 1000 } as const;

function storeRows(rig: Rig, messages: readonly Message[]) {
  for (const m of messages) rig.db.rows.set(m.id, m);
}

describe('the message database', () => {
  it.each([
    ['before the settings', true],
    ['after the settings', false],
  ])('opening %s is first pruned by the stored policy', async (_, dbFirst) => {
    let releaseSettings = () => undefined as void;
    const rig = await startRig({
      stored: { ...configured, retention: countPolicy },
      holdDatabase: !dbFirst,
      before: (r) => {
        if (!dbFirst) return;
        const load = r.settings.port.loadSettings;
        r.settings.port.loadSettings = () =>
          new Promise((resolve) => (releaseSettings = () => void load().then(resolve)));
      },
    });
    if (dbFirst) {
      expect(rig.db.prunes).toEqual([]);
      releaseSettings();
    } else rig.openDatabase();
    await flush();
    expect(rig.db.prunes).toEqual([countPolicy]);
  });

  it('is never pruned while the settings did not load', async () => {
    const rig = await startRig({
      before: (r) => (r.settings.loadFailure = new Error('settings.json is broken')),
    });
    await vi.advanceTimersByTimeAsync(pruneIntervalMs);
    expect(rig.db.prunes).toEqual([]);
  });

  it('is pruned every 360 minutes by the policy of the moment', async () => {
    const rig = await connectedRig();
    await rig.app.actions.onLastSettingsTabChange('data');
    rig.settings.stored = { ...rig.settings.stored, retention: countPolicy };
    await rig.app.actions.onLastSettingsTabChange('about');
    rig.db.prunes.length = 0;
    await vi.advanceTimersByTimeAsync(pruneIntervalMs);
    expect(rig.db.prunes).toEqual([countPolicy]);
    rig.db.failing.add('pruneByPolicy');
    await vi.advanceTimersByTimeAsync(pruneIntervalMs);
    expect(console.warn).toHaveBeenCalledWith('[db]', 'periodic prune failed:', expect.anything());
  });

  it('seeds the list at start, the stored copy winning over the fetched one', async () => {
    const rig = await connectedRig({
      before: (r) => {
        const [a, b] = r.server.postMany(2);
        storeRows(r, [{ ...a, title: 'stored' }, b]);
        r.server.post();
      },
    });
    expect(ids(rig.state().messages)).toEqual([3, 2, 1]);
    expect(rig.state().messages[2].title).toBe('stored');
    expect(rig.state().storedMessageCount).toBe(3);
    expect(rig.state().oldestStoredDate).toBe(rig.db.rows.get(1)!.date);
  });

  it('opening after the connect keeps the fetched list and stores it', async () => {
    const rig = await startRig({
      holdDatabase: true,
      before: (r) => void r.server.postMany(2),
    });
    rig.db.rows.set(99, { ...rig.server.messages[0], id: 99 });
    rig.openDatabase();
    await flush();
    expect(ids(rig.state().messages)).toEqual([2, 1]);
    expect(rig.db.ids()).toEqual([99, 2, 1]);
  });

  it('that does not open leaves the program running without it', async () => {
    const rig = await connectedRig({ databaseFailure: new Error('disk I/O error') });
    expect(console.warn).toHaveBeenCalledWith('[db]', 'init failed:', expect.any(Error));
    rig.stream().frame(rig.server.post());
    await flush();
    expect(rig.notified).toHaveLength(1);
    expect(rig.state().storedMessageCount).toBe(0);
  });

  it('logs a failed count', async () => {
    const rig = await connectedRig();
    rig.db.failing.add('countMessages');
    rig.stream().frame(rig.server.post());
    await flush();
    expect(console.warn).toHaveBeenCalledWith('[db]', 'stats refresh failed:', expect.anything());
  });
});

describe('"Load older"', () => {
  it('appends 150 older rows below the lowest loaded id, and says there are no more', async () => {
    const rig = await startRig({
      before: (r) => {
        storeRows(r, r.server.postMany(350));
        r.server.messages = r.server.messages.slice(0, 50);
      },
    });
    await rig.app.actions.loadOlderMessages();
    expect(rig.state().messages).toHaveLength(350);
    expect(ids(rig.state().messages).at(-1)).toBe(1);
    expect(rig.state()).toMatchObject({ noOlderRemaining: true, loadingOlder: false });

    rig.stream().open();
    rig.stream().frame(rig.server.post());
    await flush();
    expect(rig.state().messages).toHaveLength(200);
  });

  it('reads below the lowest loaded id, not below the last message in date order', async () => {
    const rig = await connectedRig({
      before: (r) => {
        r.server.post({ date: '2030-01-01T00:00:00Z' });
        r.server.postMany(2);
      },
    });
    rig.stream().drop();
    rig.server.post();
    rig.stream().open();
    await flush();
    expect(ids(rig.state().messages)).toEqual([1, 4, 3, 2]);
    const loadOlder = vi.spyOn(rig.db, 'loadOlder');
    await rig.app.actions.loadOlderMessages();
    expect(loadOlder).toHaveBeenCalledWith(1, 200);
  });

  it('logs a failure and ends', async () => {
    const rig = await connectedRig();
    rig.db.failing.add('loadOlder');
    await rig.app.actions.loadOlderMessages();
    expect(console.warn).toHaveBeenCalledWith('[db]', 'loadOlder failed:', expect.anything());
    expect(rig.state().loadingOlder).toBe(false);
  });
});

describe('live messages waiting for their write', () => {
  /** Message 1 is being written and 2 waits behind it. */
  async function waiting() {
    const rig = await connectedRig();
    const release = rig.db.holdStatements();
    const sent = [rig.server.post(), rig.server.post()];
    sent.forEach((m) => rig.stream().frame(m));
    await flush();
    return { rig, release };
  }

  it('are written before the host is asked to quit', async () => {
    const { rig, release } = await waiting();
    rig.host.fire('main:quit', null);
    await flush();
    expect(rig.host.entries('quit_app')).toEqual([]);
    release();
    await flush();
    expect(rig.db.ids()).toEqual([2, 1]);
    expect(rig.host.entries('quit_app')).toHaveLength(1);
  });

  it('are sent at once when the page goes', async () => {
    const { rig } = await waiting();
    expect(rig.db.writes.slice(-1)).toEqual(['insert [1]']);
    rig.leavePage();
    expect(rig.db.writes.slice(-1)).toEqual(['insert [2]']);
  });

  it('that failed are written with the next one', async () => {
    const rig = await connectedRig();
    rig.db.writes.length = 0;
    rig.db.failing.add('insertMessages');
    rig.stream().frame(rig.server.post());
    await flush();
    rig.db.failing.delete('insertMessages');
    rig.stream().frame(rig.server.post());
    await flush();
    expect(rig.db.writes).toEqual(['insert [1]', 'insert [1,2]']);
    expect(rig.db.ids()).toEqual([2, 1]);
    expect(console.warn).not.toHaveBeenCalled();
  });

  it('that failed three times are given up with one warning', async () => {
    const rig = await connectedRig();
    rig.db.writes.length = 0;
    rig.db.failing.add('insertMessages');
    for (let i = 0; i < 4; i += 1) {
      if (i === 3) rig.db.failing.delete('insertMessages');
      rig.stream().frame(rig.server.post());
      await flush();
    }
    expect(rig.db.ids()).toEqual([4, 3, 2]);
    expect(rig.db.writes).toEqual([
      'insert [1]',
      'insert [1,2]',
      'insert [1,2,3]',
      'insert [2,3,4]',
    ]);
    const warnings = vi.mocked(console.warn).mock.calls.filter((c) => c[0] === '[db]');
    expect(warnings).toEqual([['[db]', 'insert failed 3 times; 1 not stored:', expect.any(Error)]]);
  });
});
