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
  openStreams,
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

/** Three messages, by default with ids 1-3 again, other titles and dates. */
function postThree(server: Rig['server'], ids: readonly number[] = [1, 2, 3]): void {
  vi.advanceTimersByTime(60_000);
  for (const id of ids) server.post({ id, title: `New ${id}` });
}

describe('the stored data of one server', () => {
  const otherServer = (ids: number[]) => async (rig: Rig) => {
    const other = rig.addServer('other.lan');
    postThree(other, ids);
    await rig.app.actions.saveConnectionSettings({
      gotifyUrl: 'https://other.lan/',
      clientToken: 'B-token',
    });
    return { server: other, address: 'https://other.lan', ids };
  };

  it.each([
    ['another server', otherServer([1, 2, 3])],
    ['another server whose ids lie above the stored ones', otherServer([7, 8, 9])],
    [
      'a new server at the same address',
      async (rig: Rig) => {
        rig.server.messages = [];
        postThree(rig.server);
        await rig.app.actions.refreshConnection();
        return { server: rig.server, address: serverUrl, ids: [1, 2, 3] };
      },
    ],
  ])('is never listed, stored, notified or deleted on %s', async (_, moveOn) => {
    const rig = await serverA();
    const { server, address, ids: posted } = await moveOn(rig);
    const titles = (list: readonly Message[]) => list.map((m) => m.title);
    const expected = [...posted].reverse().map((id) => `New ${id}`);
    expect(titles(rig.state().messages)).toEqual(expected);
    expect(titles(rig.db.ids().map((id) => rig.db.rows.get(id)!))).toEqual(expected);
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
    rig.app.actions.onDelete(posted[1]);
    await rig.app.actions.deleteNow();
    expect(server.requests).toEqual([`DELETE /message/${posted[1]}`]);
    expect(server.messages.map((m) => m.title)).toEqual(
      ['New 4', ...expected].filter((t) => t !== `New ${posted[1]}`),
    );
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
    expect(openStreams(rig)).toHaveLength(1);
  });
});

/** The date text of `iso` in a zone `offsetHours` east of UTC, with `digits` fraction digits. */
function dateText(iso: string, digits: number, offsetHours: number): string {
  const shifted = Date.parse(iso) + offsetHours * 3_600_000;
  const fraction = `${String(shifted % 1000).padStart(3, '0')}456789`.slice(0, digits);
  const zone = offsetHours === 0 ? 'Z' : `+${String(offsetHours).padStart(2, '0')}:00`;
  return `${new Date(shifted).toISOString().slice(0, 19)}.${fraction}${zone}`;
}

/** The stream keeps the server's own time, with nanoseconds. */
const streamed = (m: Message): Message => ({ ...m, date: dateText(m.date, 9, 2) });

describe('a server whose database keeps dates with less precision than its stream', () => {
  it.each([
    ['milliseconds, as MySQL', (iso: string) => dateText(iso, 3, 2)],
    ['microseconds in UTC, as PostgreSQL', (iso: string) => dateText(iso, 6, 0)],
  ])('keeps the stored history across a connect when it lists %s', async (_, listed) => {
    const rig = await connectedRig({
      localState: { pinnedIds: new Set([1]), dismissedIds: new Set(), readIds: new Set([2]) },
      before: (r) => {
        r.server.postMany(60).forEach((m) => r.db.rows.set(m.id, { ...m, date: listed(m.date) }));
        r.server.tamperPage = (page) => ({
          ...page,
          messages: page.messages.map((m) => ({ ...m, date: listed(m.date) })),
        });
      },
    });
    rig.stream().frame(streamed(rig.server.post()));
    await flush();
    await rig.app.actions.refreshConnection();
    rig.stream().open();
    await flush(2_000);
    expect(rig.db.rows.size).toBe(61);
    expect(ids(rig.state().messages)).toHaveLength(61);
    expect(rig.state().localState).toMatchObject({
      pinnedIds: new Set([1]),
      readIds: new Set([2]),
    });
  });
});

describe('a server started anew at the same address', () => {
  /** The old install's messages 11 to `newest` stored; then it starts again with no messages. */
  async function reinstalled(newest = 60) {
    const rig = await connectedRig({
      before: (r) => {
        for (let id = 11; id <= newest; id += 1)
          r.db.rows.set(id, r.server.post({ id, title: `Old ${id}` }));
      },
    });
    await flush(2_000);
    rig.server.messages = [];
    vi.advanceTimersByTime(60_000);
    return rig;
  }

  const titles = (list: readonly Message[]) => list.map((m) => m.title);
  const newTitles = (from: number, to: number) =>
    Array.from({ length: to - from + 1 }, (_, i) => `New ${to - i}`);

  it('has each new message listed, stored and notified once, also those whose ids meet old rows', async () => {
    const rig = await reinstalled();
    const early = Array.from({ length: 10 }, (_, i) =>
      rig.server.post({ id: i + 1, title: `New ${i + 1}` }),
    );
    rig.stream().drop();
    await vi.advanceTimersByTimeAsync(1_000);
    rig.stream().retrying();
    rig.stream().open();
    await flush(2_000);
    const live = Array.from({ length: 10 }, (_, i) =>
      rig.server.post({ id: i + 11, title: `New ${i + 11}` }),
    );
    for (const m of live) rig.stream().frame(m);
    await flush(2_000);
    rig.stream().open();
    await flush(2_000);
    expect(titles(rig.state().messages)).toEqual(newTitles(1, 20));
    expect(titles(rig.db.ids().map((id) => rig.db.rows.get(id)!))).toEqual(newTitles(1, 20));
    expect(titles(rig.notified)).toEqual(titles(live));
    expect(early.every((m) => rig.db.rows.get(m.id)?.title === m.title)).toBe(true);
  });

  it('takes two new messages that meet old rows beyond the list, back to back', async () => {
    const rig = await reinstalled(260);
    const fresh = [11, 12].map((id) => rig.server.post({ id, title: `New ${id}` }));
    fresh.forEach((m) => rig.stream().frame(m));
    await flush(2_000);
    rig.stream().open();
    await flush(2_000);
    expect(titles(rig.notified)).toEqual(['New 11', 'New 12']);
    expect(titles(rig.state().messages)).toEqual(['New 12', 'New 11']);
    expect(rig.db.ids()).toEqual([12, 11]);
  });

  it('deletes on the server only what it lists from the new install', async () => {
    const rig = await reinstalled();
    rig.stream().frame(rig.server.post({ id: 11, title: 'New 11' }));
    await flush(2_000);
    rig.stream().open();
    await flush(2_000);
    const unseen = rig.server.post({ id: 12, title: 'New 12' });
    expect(ids(rig.state().messages)).toEqual([11]);
    rig.app.actions.onDelete(11);
    await rig.app.actions.deleteNow();
    expect(rig.server.messages).toEqual([unseen]);
  });
});

describe('a start after longer away than the retention keeps', () => {
  it('stores what came within the retention, beyond the newest 50', async () => {
    const day = 86_400_000;
    const rig = await connectedRig({
      stored: { ...configured, retention: { mode: 'days', days: 7 } },
      before: (r) => {
        const at = (ago: number) => new Date(Date.now() - ago).toISOString();
        for (let id = 1; id <= 60; id += 1)
          r.db.rows.set(id, r.server.post({ id, date: at(10 * day) }));
        for (let id = 61; id <= 100; id += 1) r.server.post({ id, date: at(8 * day) });
        for (let id = 101; id <= 300; id += 1) r.server.post({ id, date: at((300 - id) * 60_000) });
      },
    });
    await flush(2_000);
    expect(rig.db.ids()).toEqual(Array.from({ length: 200 }, (_, i) => 300 - i));
    expect(rig.notified).toEqual([]);
  });
});

describe('a database that opens after the first connect', () => {
  it('has what came while the program was not running caught up', async () => {
    const rig = await startRig({
      holdDatabase: true,
      before: (r) => {
        for (const m of r.server.postMany(100).slice(0, 10)) r.db.rows.set(m.id, m);
      },
    });
    rig.stream().open();
    await flush(2_000);
    rig.openDatabase();
    await flush(2_000);
    expect(rig.db.ids()).toEqual(Array.from({ length: 100 }, (_, i) => 100 - i));
    expect(rig.notified).toEqual([]);
  });
});

describe('work of one server that ends after a switch to another', () => {
  it.each([
    [
      'a delete',
      async (rig: Rig) => {
        const release = rig.server.hold('gotify.lan');
        rig.app.actions.onDelete(2);
        void rig.app.actions.deleteNow();
        return release;
      },
    ],
    [
      'a live message waiting for its write',
      async (rig: Rig) => {
        const release = rig.db.holdStatements();
        rig.stream().frame(rig.server.post({ id: 6 }));
        rig.stream().frame(rig.server.post({ id: 7 }));
        await flush();
        return release;
      },
    ],
  ])('leaves the new server rows alone: %s', async (_, begin) => {
    const rig = await serverA();
    const other = rig.addServer('other.lan');
    [1, 2, 3, 9].forEach((id) => other.post({ id, title: `Other ${id}` }));
    const release = await begin(rig);
    const saving = rig.app.actions.saveConnectionSettings({
      gotifyUrl: 'https://other.lan/',
      clientToken: 'B-token',
    });
    await flush();
    release();
    await saving;
    await flush(2_000);
    rig.app.actions.onTogglePin(2);
    await flush(2_000);
    expect(ids(rig.state().messages)).toEqual([9, 3, 2, 1]);
    expect(rig.db.ids()).toEqual([9, 3, 2, 1]);
    expect(rig.state().localState.pinnedIds).toEqual(new Set([2]));
  });
});
