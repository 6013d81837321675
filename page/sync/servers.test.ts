import type { Message } from '../client/types';
import {
  configured,
  connectedRig,
  flush,
  serverUrl,
  startRig,
  type Rig,
  useControllerClock,
  ids,
} from './controller.fixture';

useControllerClock();

const marked = new Set([1, 2, 3]);
const allMarked = { pinnedIds: marked, dismissedIds: marked, readIds: marked };

/** Connected to the configured server, with messages 1-5 listed, stored and marked. */
async function serverA(): Promise<Rig> {
  const rig = await connectedRig({
    localState: allMarked,
    before: (r) => void r.server.postMany(5),
  });
  await flush(2_000);
  return rig;
}

/** Three messages with ids 1-3 again, other titles and dates. */
function postThree(server: Rig['server']): Message[] {
  vi.advanceTimersByTime(60_000);
  return [1, 2, 3].map((id) => server.post({ id, title: `New ${id}` }));
}

describe('the stored data of one server', () => {
  it.each([
    [
      'another server',
      async (rig: Rig) => {
        const other = rig.addServer('other.lan');
        postThree(other);
        await rig.app.actions.saveConnectionSettings({
          gotifyUrl: 'https://other.lan/',
          clientToken: 'B-token',
        });
        return { server: other, address: 'https://other.lan' };
      },
    ],
    [
      'a new server at the same address',
      async (rig: Rig) => {
        rig.server.messages = [];
        postThree(rig.server);
        await rig.app.actions.refreshConnection();
        return { server: rig.server, address: serverUrl };
      },
    ],
  ])('is never listed, stored, notified or deleted on %s', async (_, moveOn) => {
    const rig = await serverA();
    const { server, address } = await moveOn(rig);
    const titles = (list: readonly Message[]) => list.map((m) => m.title);
    expect(titles(rig.state().messages)).toEqual(['New 3', 'New 2', 'New 1']);
    expect(titles(rig.db.ids().map((id) => rig.db.rows.get(id)!))).toEqual([
      'New 3',
      'New 2',
      'New 1',
    ]);
    const { pinnedIds, dismissedIds, readIds } = rig.state().localState;
    expect([pinnedIds.size, dismissedIds.size, readIds.size]).toEqual([0, 0, 0]);
    expect(rig.localState.stored.readIds.size).toBe(0);
    expect(rig.localState.dataServer).toBe(address);
    expect(rig.state()).toMatchObject({ storedMessageCount: 3, unreadCount: 3 });

    rig.stream().open();
    await flush(2_000);
    const live = server.post({ title: 'New 4' });
    rig.stream().frame(live);
    await flush();
    expect(rig.db.rows.get(live.id)?.title).toBe('New 4');
    expect(rig.notified.map((m) => m.title)).toEqual(['New 4']);

    rig.server.requests.length = 0;
    server.requests.length = 0;
    rig.app.actions.onDelete(2);
    await rig.app.actions.deleteNow();
    expect(server.requests).toEqual(['DELETE /message/2']);
    expect(server.messages.map((m) => m.title)).toEqual(['New 4', 'New 3', 'New 1']);
  });

  it('goes before anything is stored when the database opens after the connect', async () => {
    const rig = await startRig({
      holdDatabase: true,
      before: (r) => {
        r.localState.dataServer = 'https://old.lan';
        r.db.rows.set(9, { ...r.server.post({ id: 9 }), title: 'Old 9' });
        r.server.messages = [];
        [1, 2].forEach((id) => r.server.post({ id }));
      },
    });
    rig.openDatabase();
    await flush(2_000);
    expect(rig.db.ids()).toEqual([2, 1]);
    expect(ids(rig.state().messages)).toEqual([2, 1]);
    expect(rig.localState.dataServer).toBe(serverUrl);
  });

  it('stays with a new token for the same server', async () => {
    const rig = await serverA();
    rig.app.actions.onDelete(4);
    await rig.app.actions.saveConnectionSettings({
      gotifyUrl: `${serverUrl}/`,
      clientToken: 'new-token',
    });
    expect(ids(rig.state().messages)).toEqual([5, 4, 3, 2, 1]);
    expect(rig.db.ids()).toEqual([5, 4, 3, 2, 1]);
    expect(rig.state().localState.pinnedIds).toEqual(marked);
    expect(rig.state().pendingDelete).not.toBeNull();
    expect(rig.alerts).toEqual([]);
  });

  it('is adopted by the first connect when no server was recorded', async () => {
    const rig = await serverA();
    expect(rig.localState.dataServer).toBe(serverUrl);
    expect(rig.db.ids()).toEqual([5, 4, 3, 2, 1]);
    expect(rig.state().localState.readIds).toEqual(marked);
  });
});

describe('the first connect of a run', () => {
  it('catches up from the highest stored id what came while the program was not running', async () => {
    const rig = await startRig({
      before: (r) => {
        for (const m of r.server.postMany(100).slice(0, 10)) r.db.rows.set(m.id, m);
      },
    });
    rig.stream().open();
    await flush(2_000);
    expect(rig.db.ids()).toEqual(Array.from({ length: 100 }, (_, i) => 100 - i));
    expect(ids(rig.state().messages)).toHaveLength(100);
    expect(rig.state().unreadCount).toBe(100);
    expect(rig.notified).toEqual([]);
    expect(rig.server.requests).toContain('GET /message?limit=100&since=51');
  });

  it('that failed is tried again on the back-off until every message is stored', async () => {
    let failures = 2;
    const rig = await startRig({
      before: (r) => {
        for (const m of r.server.postMany(100).slice(0, 10)) r.db.rows.set(m.id, m);
        r.server.tamperPage = (page, since) => {
          if (since === 51 && failures-- > 0) throw 'error sending request: Connection reset';
          return page;
        };
      },
    });
    rig.stream().open();
    await flush(2_000);
    expect(rig.db.rows.size).toBe(60);
    await vi.advanceTimersByTimeAsync(1_000); // the first retry fails too
    expect(rig.db.rows.size).toBe(60);
    await vi.advanceTimersByTimeAsync(2_000);
    await flush(2_000);
    expect(rig.db.ids()).toEqual(Array.from({ length: 100 }, (_, i) => 100 - i));
    expect(rig.state().unreadCount).toBe(100);
    expect(rig.notified).toEqual([]);
  });

  it('asks nothing more when the newest messages reach the stored ones', async () => {
    const rig = await startRig({
      before: (r) => {
        for (const m of r.server.postMany(60).slice(0, 20)) r.db.rows.set(m.id, m);
      },
    });
    expect(rig.server.requests.filter((r) => r.startsWith('GET /message'))).toEqual([
      'GET /message?limit=50',
    ]);
  });
});

describe('a connect that failed', () => {
  it.each([
    ["a proxy's 502", (r: Rig) => (r.server.refuseWith = 502)],
    ['a 503 while the server restarts', (r: Rig) => (r.server.refuseWith = 503)],
    ["a captive portal's page", (r: Rig) => (r.server.portalPage = true)],
    ['an unreachable server', (r: Rig) => (r.server.down = true)],
  ])('after %s is retried until the server heals, the error shown meanwhile', async (_, fail) => {
    const rig = await startRig({ stored: configured, before: fail });
    const shown: string[] = [];
    rig.app.subscribe(() => shown.push(rig.state().connectionState));
    expect(rig.state().connectionState).toBe('error');
    await vi.advanceTimersByTimeAsync(1_000);
    expect(rig.server.requests.filter((r) => r === 'GET /version')).toHaveLength(2);
    Object.assign(rig.server, { refuseWith: null, portalPage: false, down: false });
    await vi.advanceTimersByTimeAsync(2_000);
    expect(rig.state().connectionState).toBe('connected');
    expect(new Set(shown)).toEqual(new Set(['error', 'connected']));
    expect(rig.streams).toHaveLength(1);
  });
});
