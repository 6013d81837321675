import type { Message } from '../client/types';
import {
  configured,
  connectedRig,
  flush,
  type Rig,
  useControllerClock,
  ids,
} from './controller.fixture';
import { trayBadgeSpacingMs } from './trayBadge';

useControllerClock();

async function frame(rig: Rig, fields: Partial<Message> = {}): Promise<Message> {
  const message = rig.server.post(fields);
  rig.stream().frame(message);
  await flush();
  return message;
}

describe('a live message', () => {
  it('is listed first, stored and notified with its application', async () => {
    const rig = await connectedRig();
    const message = await frame(rig, { appid: 2 });
    expect(ids(rig.state().messages)).toEqual([message.id]);
    expect(rig.db.rows.has(message.id)).toBe(true);
    expect(rig.notified).toEqual([message]);
    expect(rig.state().unreadCount).toBe(1);
    vi.advanceTimersByTime(trayBadgeSpacingMs);
    expect(rig.host.entries('update_tray_badge').at(-1)).toBe('update_tray_badge {"count":1}');
  });

  it('whose id came over REST and is still listed changes nothing', async () => {
    const rig = await connectedRig({ before: (r) => void r.server.post({ id: 5 }) });
    rig.db.rows.clear();
    const before = rig.state().messages;
    rig.stream().frame(rig.server.messages[0]);
    await flush();
    expect(rig.state().messages).toBe(before);
    expect(rig.db.rows.size).toBe(0);
    expect(rig.notified).toEqual([]);
  });

  it('whose id came over REST and is no longer listed is not listed again, stored or notified', async () => {
    const rig = await connectedRig({ before: (r) => void r.server.post({ id: 5 }) });
    const restCopy = rig.server.messages[0];
    for (let i = 0; i < 200; i += 1) rig.stream().frame(rig.server.post());
    await flush();
    expect(ids(rig.state().messages)).not.toContain(5);
    rig.db.rows.clear();
    rig.notified.length = 0;
    rig.stream().frame(restCopy);
    await flush();
    expect(ids(rig.state().messages)).not.toContain(5);
    expect(rig.db.rows.size).toBe(0);
    expect(rig.notified).toEqual([]);
  });

  it.each([
    [5000, false],
    [5001, true],
  ])('with the texts of a listed one, %d ms apart, is kept: %s', async (apart, kept) => {
    const rig = await connectedRig();
    const first = await frame(rig, { title: 'Disk full', message: ' sda1 ' });
    const second = await frame(rig, {
      title: ' Disk full',
      message: 'sda1',
      date: new Date(Date.parse(first.date) + apart).toISOString(),
    });
    expect(ids(rig.state().messages).includes(second.id)).toBe(kept);
    expect(rig.db.rows.has(second.id)).toBe(kept);
    expect(rig.notified.map((m) => m.id)).toEqual(kept ? [first.id, second.id] : [first.id]);
  });

  it('moves the tray badge on after the system clock was set back', async () => {
    const rig = await connectedRig();
    await frame(rig);
    vi.advanceTimersByTime(trayBadgeSpacingMs);
    vi.setSystemTime(Date.now() - 3 * 3_600_000);
    await frame(rig);
    vi.advanceTimersByTime(trayBadgeSpacingMs);
    expect(rig.host.entries('update_tray_badge').at(-1)).toBe('update_tray_badge {"count":2}');
  });

  it('that is already listed is not handled twice', async () => {
    const rig = await connectedRig();
    const message = await frame(rig);
    rig.stream().frame(message);
    await flush();
    expect(ids(rig.state().messages)).toEqual([message.id]);
    expect(rig.notified).toEqual([message]);
  });

  it.each([
    [
      'was stored in an earlier run',
      async (rig: Rig) => rig.server.messages.find((m) => m.id === 20)!,
    ],
    [
      'was notified already',
      async (rig: Rig) => {
        const told = await frame(rig);
        for (let i = 0; i < 200; i += 1) rig.stream().frame(rig.server.post());
        await flush();
        // A reconnect forgets what the stream brought; a row that went tells nothing either.
        await rig.app.actions.refreshConnection();
        rig.stream().open();
        await flush(2_000);
        rig.db.rows.delete(told.id);
        rig.notified.length = 0;
        return told;
      },
    ],
  ])('sent again by the server when it %s is neither listed nor notified', async (_, replay) => {
    const rig = await connectedRig({
      before: (r) => r.server.postMany(300).forEach((m) => r.db.rows.set(m.id, m)),
    });
    const again = await replay(rig);
    expect(ids(rig.state().messages)).not.toContain(again.id);
    rig.stream().frame(again);
    await flush();
    expect(ids(rig.state().messages)).not.toContain(again.id);
    expect(rig.notified).toEqual([]);
  });

  it('of a burst of 1,000 is stored once and notified once each, in order, in few writes', async () => {
    const rig = await connectedRig();
    const insert = rig.db.insertMessages.bind(rig.db);
    const writes: number[][] = [];
    rig.db.insertMessages = async (messages) => {
      writes.push(ids(messages));
      await insert(messages);
    };
    const burst = rig.server.postMany(1_000);
    for (const message of burst) rig.stream().frame(message);
    await flush();
    expect(writes.flat()).toEqual(ids(burst));
    expect(writes.length).toBeLessThanOrEqual(2);
    expect(rig.notified.map((m) => m.id)).toEqual(ids(burst));
    expect(ids(rig.state().messages)).toEqual(ids(burst).reverse().slice(0, 200));
    expect(rig.state().storedMessageCount).toBe(1_000);
  });

  it('keeps both of two that arrive back to back', async () => {
    const rig = await connectedRig();
    const [a, b] = rig.server.postMany(2);
    rig.stream().frame(a);
    rig.stream().frame(b);
    await flush();
    expect(ids(rig.state().messages)).toEqual([b.id, a.id]);
  });
});

describe('whether a live message notifies', () => {
  const at = (iso: string) => new Date(iso).getTime();

  it.each([
    ['the window is focused', 'read', { focused: true }, {}],
    ['notifications are paused', 'unread', {}, { notificationsPaused: true }],
    ['a snooze runs', 'unread', {}, { notificationsSnoozedUntil: at('2024-05-01T11:00:00Z') }],
    [
      'it is quiet hours',
      'unread',
      {},
      { quietHours: { enabled: true, start: '0:00', end: '23:59' } },
    ],
    ['a snooze ran out', 'notified', {}, { notificationsSnoozedUntil: at('2024-05-01T09:00:00Z') }],
  ])('when %s: %s', async (_, outcome, options, stored) => {
    const rig = await connectedRig({ ...options, stored: { ...configured, ...stored } });
    const message = await frame(rig);
    expect(rig.db.rows.has(message.id)).toBe(true);
    expect(rig.state().localState.readIds.has(message.id)).toBe(outcome === 'read');
    expect(rig.notified.map((m) => m.id)).toEqual(outcome === 'notified' ? [message.id] : []);
    expect(rig.state().unreadCount).toBe(outcome === 'read' ? 0 : 1);
  });

  it('goes by a focus change that came before the first focus answer', async () => {
    let answer!: (focused: boolean) => void;
    const rig = await connectedRig({ focusAnswer: new Promise((resolve) => (answer = resolve)) });
    rig.setFocus(false);
    answer(true);
    await flush();
    await frame(rig);
    expect(rig.notified).toHaveLength(1);
  });

  it('does not notify a held-back message when the pause ends', async () => {
    const rig = await connectedRig({ stored: { ...configured, notificationsPaused: true } });
    await frame(rig);
    await rig.app.actions.togglePause();
    await flush();
    expect(rig.notified).toEqual([]);
  });

  it('counts failed deliveries until one succeeds or the banner is dismissed', async () => {
    const rig = await connectedRig();
    rig.notifyFailure = new Error('show_toast failed');
    await frame(rig);
    expect(rig.state().toastFailureCount).toBe(1);
    expect(console.warn).toHaveBeenCalledWith(
      '[notify]',
      'notification failed:',
      rig.notifyFailure,
    );
    await frame(rig);
    expect(rig.state().toastFailureCount).toBe(2);
    rig.notifyFailure = null;
    await frame(rig);
    expect(rig.state().toastFailureCount).toBe(0);
    rig.notifyFailure = new Error('again');
    await frame(rig);
    rig.app.actions.dismissDeliveryFailure();
    expect(rig.state().toastFailureCount).toBe(0);
  });

  it('does not wait for the database on the way to the dispatcher', async () => {
    const rig = await connectedRig();
    rig.db.insertMessages = () => new Promise(() => undefined);
    const message = rig.server.post();
    rig.stream().frame(message);
    await Promise.resolve();
    expect(rig.host.log).toContain(`notify ${message.id}`);
  });
});
