import type { Message, MessagePage } from '../client/types';
import {
  configured,
  connectedRig,
  startRig,
  flush,
  type Rig,
  useControllerClock,
  ids,
} from './controller.fixture';

useControllerClock();

const messageRequests = (rig: Rig) =>
  rig.server.requests.filter((r) => r.startsWith('GET /message'));

/** The open stream drops, `during` runs while it is down for `ms`, then it opens again. */
async function gap(rig: Rig, ms: number, during: () => void = () => undefined) {
  rig.server.requests.length = 0;
  rig.stream().drop();
  during();
  await vi.advanceTimersByTimeAsync(ms);
  rig.stream().retrying();
  rig.stream().open();
  await flush(2_000); // the missed messages are notified one after another
}

describe('after a stream gap', () => {
  it.each([1_000, 3_000, 6_000])('of %d ms, what was posted meanwhile is caught up', async (ms) => {
    const rig = await connectedRig({ before: (r) => void r.server.postMany(2) });
    let missed: Message[] = [];
    await gap(rig, ms, () => (missed = rig.server.postMany(3)));
    expect(ids(rig.state().messages)).toEqual([5, 4, 3, 2, 1]);
    expect(missed.every((m) => rig.db.rows.has(m.id))).toBe(true);
    expect(rig.notified.map((m) => m.id)).toEqual([3, 4, 5]);
  });

  it('with nothing posted asks once and notifies nothing', async () => {
    const rig = await connectedRig({ before: (r) => void r.server.postMany(2) });
    await gap(rig, 3_000);
    expect(messageRequests(rig)).toEqual(['GET /message?limit=100']);
    expect(rig.notified).toEqual([]);
  });

  it('of 30 s with 120 messages pages back to the last one seen', async () => {
    const rig = await connectedRig({
      before: (r) => {
        for (const m of r.server.postMany(150)) r.db.rows.set(m.id, m); // stored in earlier runs
        r.server.pageCap = 100;
      },
    });
    await gap(rig, 30_000, () => void rig.server.postMany(120));
    expect(messageRequests(rig)).toEqual([
      'GET /message?limit=100',
      'GET /message?limit=100&since=171',
    ]);
    expect(rig.state().messages).toHaveLength(200);
    expect(ids(rig.state().messages)[0]).toBe(270);
    expect(ids(rig.state().messages).at(-1)).toBe(71);
    expect(rig.db.rows.size).toBe(270);
    // The ten newest are notified; the others wait unread in the list.
    expect(rig.notified.map((m) => m.id)).toEqual(Array.from({ length: 10 }, (_, i) => 261 + i));
  });

  it('never fetches more than a count policy keeps', async () => {
    const rig = await connectedRig({
      stored: { ...configured, retention: { mode: 'count', max: 30 } },
      before: (r) => void r.server.postMany(5),
    });
    await gap(rig, 30_000, () => void rig.server.postMany(120));
    expect(messageRequests(rig)).toEqual(['GET /message?limit=100']);
    expect(rig.db.ids().slice(0, 30)).toEqual(Array.from({ length: 30 }, (_, i) => 125 - i));
    expect(rig.notified.map((m) => m.id)).toEqual(Array.from({ length: 10 }, (_, i) => 116 + i));
  });

  it('notifies once a message the stream also delivers, whichever comes first', async () => {
    const rig = await connectedRig();
    const release = rig.server.hold();
    const [before, after] = [rig.server.post(), rig.server.post()];
    rig.stream().drop();
    rig.stream().open();
    rig.stream().frame(before);
    await flush();
    release();
    await flush();
    rig.stream().frame(after);
    await flush();
    expect(rig.notified.map((m) => m.id)).toEqual([before.id, after.id]);
  });

  it('and a focus resync, nothing is notified twice', async () => {
    const rig = await connectedRig();
    await gap(rig, 1_000, () => void rig.server.postMany(2));
    rig.setFocus(true);
    await flush();
    rig.setFocus(false);
    await vi.advanceTimersByTimeAsync(2_500);
    rig.becomeVisible();
    await flush();
    expect(rig.notified.map((m) => m.id)).toEqual([1, 2]);
  });

  it('with the window focused, the missed messages are read, not notified', async () => {
    const rig = await connectedRig();
    rig.setFocus(true);
    await flush();
    await gap(rig, 1_000, () => void rig.server.postMany(2));
    expect(rig.notified).toEqual([]);
    expect(rig.state().unreadCount).toBe(0);
  });

  // The machine wakes with a stream that never said it went down; the network comes back after
  // the stream reported the loss. Either way the resync's REST answer may beat the stream.
  it.each([
    [
      'a wake',
      async () => {
        await vi.advanceTimersByTimeAsync(30_000);
        vi.setSystemTime(Date.now() + 65_000);
        await vi.advanceTimersByTimeAsync(30_000);
      },
    ],
    [
      'the network coming back',
      async (rig: Rig) => {
        rig.stream().drop();
        rig.comeOnline();
        await flush();
      },
    ],
  ])(
    'and %s, what the resync fetched before the stream opened is notified once',
    async (_, revive) => {
      const rig = await connectedRig({ before: (r) => void r.server.postMany(2) });
      const missed = rig.server.postMany(3);
      await revive(rig);
      expect(ids(rig.state().messages)).toEqual([5, 4, 3, 2, 1]);
      rig.stream().open();
      rig.stream().frame(missed[2]);
      await flush(2_000);
      expect(rig.notified.map((m) => m.id).sort()).toEqual([3, 4, 5]);
    },
  );

  it('that failed is tried again on the back-off until every missed message is in', async () => {
    const rig = await connectedRig();
    let missed: Message[] = [];
    await gap(rig, 1_000, () => {
      missed = rig.server.postMany(3);
      rig.server.down = true;
    });
    await vi.advanceTimersByTimeAsync(1_000); // the first retry fails too
    rig.server.down = false;
    rig.becomeVisible(); // a resync in between takes the messages, but must not silence them
    await flush();
    expect(rig.notified).toEqual([]);
    await vi.advanceTimersByTimeAsync(2_000);
    await flush(2_000);
    expect(missed.every((m) => rig.db.rows.has(m.id))).toBe(true);
    expect(rig.notified.map((m) => m.id)).toEqual(ids(missed));
  });

  it('of 400 messages notifies the ten newest, oldest first, and never the rest', async () => {
    const rig = await connectedRig();
    await gap(rig, 30_000, () => void rig.server.postMany(400));
    expect(rig.db.rows.size).toBe(400);
    expect(rig.state().unreadCount).toBe(200);
    expect(rig.notified.map((m) => m.id)).toEqual(Array.from({ length: 10 }, (_, i) => 391 + i));
    rig.stream().frame(rig.server.messages.find((m) => m.id === 380)!);
    await gap(rig, 1_000);
    expect(rig.notified).toHaveLength(10);
  });

  it.each([
    [
      'lists one message twice',
      (page: MessagePage) => ({ ...page, messages: [...page.messages, page.messages[0]] }),
      [1, 2, 3],
    ],
    [
      'answers every page with the same messages',
      (page: MessagePage, since: number) => ({
        ...page,
        paging: { ...page.paging, since: (since || 1_000) - 1, next: 'more' },
      }),
      [1, 2, 3],
    ],
  ])('from a server that %s notifies each message once and ends', async (_, tamper, told) => {
    const rig = await connectedRig();
    await gap(rig, 1_000, () => {
      rig.server.postMany(3);
      rig.server.tamperPage = tamper;
    });
    expect(rig.notified.map((m) => m.id)).toEqual(told);
    expect(messageRequests(rig).length).toBeLessThanOrEqual(2);
  });

  it('from a server that pages back up stops with one warning', async () => {
    const rig = await connectedRig({ before: (r) => void r.server.postMany(300) });
    await gap(rig, 1_000, () => {
      rig.server.postMany(150);
      rig.server.tamperPage = (page) => ({
        messages: rig.server.messages.slice(0, 100),
        paging: { ...page.paging, since: 351, next: 'more' },
      });
    });
    expect(messageRequests(rig)).toEqual([
      'GET /message?limit=100',
      'GET /message?limit=100&since=351',
    ]);
    expect(rig.db.rows.size).toBe(150);
    const warnings = vi.mocked(console.warn).mock.calls.filter((c) => c[0] === '[gotify]');
    expect(warnings).toHaveLength(1);
  });

  it('logs a failed catch-up and keeps the connection state', async () => {
    const rig = await connectedRig();
    await gap(rig, 1_000, () => (rig.server.down = true));
    expect(console.warn).toHaveBeenCalledWith(
      '[stream]',
      'reconnect backfill failed:',
      expect.anything(),
    );
    expect(rig.state().connectionState).toBe('connected');
  });
});

describe('the stream', () => {
  it('catches up on its first open what reached the server after the connect fetched', async () => {
    const rig = await startRig({ before: (r) => void r.server.postMany(2) });
    const late = rig.server.postMany(2);
    rig.stream().open();
    await flush(2_000);
    // Only what is newer than the connect's fetch, in a small first page, and no applications.
    expect(messageRequests(rig)).toEqual(['GET /message?limit=50', 'GET /message?limit=10']);
    expect(rig.server.requests.filter((r) => r === 'GET /application')).toHaveLength(1);
    expect(ids(rig.state().messages)).toEqual([4, 3, 2, 1]);
    expect(late.every((m) => rig.db.rows.has(m.id))).toBe(true);
    expect(rig.notified.map((m) => m.id)).toEqual([3, 4]);
  });

  it('catches up from the connect even when it drops before its first open', async () => {
    const rig = await startRig({ before: (r) => void r.server.postMany(2) });
    const late = rig.server.postMany(1);
    rig.stream().drop();
    await vi.advanceTimersByTimeAsync(1_000);
    rig.stream().retrying();
    rig.stream().open();
    await flush(2_000);
    expect(rig.notified.map((m) => m.id)).toEqual(ids(late));
  });

  it('shows the error view when it rejects the token, tried again only by the user', async () => {
    const rig = await connectedRig();
    rig.stream().rejectToken();
    expect(rig.state()).toMatchObject({
      connectionState: 'error',
      connectionDetail: 'Gotify rejected the client token for the stream.',
      tokenRefused: true,
      streamLive: false,
    });
    rig.server.requests.length = 0;
    for (const nudge of [() => rig.setFocus(true), rig.becomeVisible, rig.comeOnline]) {
      nudge();
      await vi.advanceTimersByTimeAsync(60_000);
    }
    expect(rig.stream().reconnects).toBe(0);
    expect(rig.server.requests).toEqual([]);
    await rig.app.actions.refreshConnection();
    rig.stream().open();
    await flush();
    expect(rig.state()).toMatchObject({ connectionState: 'connected', connectionDetail: null });
  });

  it('after a refused token, a retry that fails for another reason leaves resyncs to connect', async () => {
    const rig = await connectedRig();
    rig.stream().rejectToken();
    rig.server.down = true;
    await rig.app.actions.refreshConnection();
    expect(rig.state()).toMatchObject({
      connectionState: 'error',
      connectionDetail: 'Could not reach the Gotify server.',
      tokenRefused: false,
    });
    rig.server.down = false;
    rig.comeOnline();
    await flush();
    expect(rig.state().connectionState).toBe('connected');
  });

  it('keeps the connection state through its own retries', async () => {
    const rig = await connectedRig();
    rig.stream().drop();
    expect(rig.state()).toMatchObject({ connectionState: 'connected', streamLive: false });
  });
});

describe('resyncs', () => {
  const backfills = (rig: Rig) => rig.server.requests.filter((r) => r === 'GET /version').length;

  it('from focus twice within 2 s backfill once, and again after 2 s', async () => {
    const rig = await connectedRig();
    rig.server.requests.length = 0;
    rig.setFocus(true);
    rig.setFocus(false);
    rig.setFocus(true);
    await flush();
    expect(backfills(rig)).toBe(1);
    await vi.advanceTimersByTimeAsync(2_001);
    rig.becomeVisible();
    await flush();
    expect(backfills(rig)).toBe(2);
  });

  it('from the network coming back always backfill, unless one runs', async () => {
    const rig = await connectedRig();
    rig.server.requests.length = 0;
    rig.comeOnline();
    await flush();
    rig.comeOnline();
    await flush();
    expect(backfills(rig)).toBe(2);
    const release = rig.server.hold();
    rig.comeOnline();
    rig.comeOnline();
    release();
    await flush();
    expect(backfills(rig)).toBe(3);
  });

  it('from the network coming back reconnect the stream once', async () => {
    const rig = await connectedRig();
    rig.comeOnline();
    await flush();
    expect(rig.stream().reconnects).toBe(1);
  });

  it('wait for a start-up load that failed: no trigger connects past it', async () => {
    const rig = await startRig({
      before: (r) => (r.localState.loadFailure = new Error('state is broken')),
    });
    rig.comeOnline();
    rig.setFocus(true);
    await flush();
    expect(rig.server.requests).toEqual([]);
    expect(rig.state().connectionState).toBe('error');
  });

  it('mark the loaded messages read when the window gains focus', async () => {
    const rig = await connectedRig({ before: (r) => void r.server.postMany(2) });
    expect(rig.state().unreadCount).toBe(2);
    rig.setFocus(true);
    expect(rig.state().unreadCount).toBe(0);
  });

  it.each([
    [85_000, 0],
    [95_000, 1],
  ])('a wake-check tick %d ms after the one before reconnects %d times', async (ms, times) => {
    const rig = await connectedRig();
    await vi.advanceTimersByTimeAsync(30_000);
    rig.server.requests.length = 0;
    vi.setSystemTime(Date.now() + ms - 30_000);
    await vi.advanceTimersByTimeAsync(30_000);
    await flush();
    expect(rig.stream().reconnects).toBe(times);
    expect(backfills(rig)).toBe(times);
  });
});
