import type { Message } from '../client/types';
import {
  configured,
  connectedRig,
  flush,
  type Rig,
  useControllerClock,
  ids,
} from './controller.fixture';
import { deleteConfirmText, messageLabel } from './deleteTexts';

useControllerClock();

const deletes = (rig: Rig) => rig.server.requests.filter((r) => r.startsWith('DELETE'));

/** Connected with five listed messages, all pinned, dismissed and read. */
async function fiveMessages(): Promise<Rig> {
  const all = new Set([1, 2, 3, 4, 5]);
  return connectedRig({
    localState: { pinnedIds: all, dismissedIds: all, readIds: all },
    before: (r) => void r.server.postMany(5),
  });
}

describe('the delete confirmation', () => {
  const listed = (fields: Partial<Message>): Message => ({
    id: 9,
    appid: 1,
    title: '',
    message: '',
    priority: 0,
    date: '2024-05-01T10:00:00Z',
    ...fields,
  });

  it.each([
    ['a trimmed title', listed({ title: '  Backup done ' }), 'Backup done'],
    ['the body on one line', listed({ message: '  disk\n\n  sda1\tfull  ' }), 'disk sda1 full'],
    ['at most 80 characters', listed({ message: 'x'.repeat(90) }), 'x'.repeat(80)],
    ['never half of a pair', listed({ message: `${'x'.repeat(79)}😀` }), 'x'.repeat(79)],
    ['its id without texts', listed({ title: ' ', message: ' ' }), 'message #9'],
    ['its id when not listed', undefined, 'message #9'],
  ])('labels a message by %s', (_, message, label) => {
    expect(messageLabel(message, 9)).toBe(label);
  });

  it('names one message in quotation marks', () => {
    expect(deleteConfirmText([9], [listed({ title: 'Backup' })])).toBe(
      'Delete "Backup" from the Gotify server? This cannot be undone.',
    );
  });

  it('lists three of five and counts the rest', () => {
    const messages = [1, 2, 3, 4, 5].map((id) => listed({ id, title: `T${id}` }));
    expect(deleteConfirmText([5, 4, 3, 2, 1], messages)).toBe(
      [
        'Delete 5 messages from the Gotify server? This cannot be undone.',
        '',
        '- T5',
        '- T4',
        '- T3',
        '- +2 more',
      ].join('\n'),
    );
  });
});

describe('a delete', () => {
  it('waits 5 s, then goes to the server one message at a time', async () => {
    const rig = await fiveMessages();
    rig.app.actions.onDeleteMany([2, 1, 2]);
    expect(rig.confirms).toHaveLength(1);
    expect(rig.state().pendingDelete).toEqual({ ids: [2, 1], label: '2 messages' });
    await vi.advanceTimersByTimeAsync(4_999);
    expect(deletes(rig)).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    await flush();
    expect(deletes(rig)).toEqual(['DELETE /message/2', 'DELETE /message/1']);
    expect(rig.state().pendingDelete).toBeNull();
    expect(ids(rig.state().messages)).toEqual([5, 4, 3]);
  });

  it('is not made when the confirmation is cancelled', async () => {
    const rig = await fiveMessages();
    rig.confirmAnswer = false;
    rig.app.actions.onDelete(3);
    expect(rig.state().pendingDelete).toBeNull();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(deletes(rig)).toEqual([]);
  });

  it('is dropped by "Undo": the server untouched, the list unchanged', async () => {
    const rig = await fiveMessages();
    rig.app.actions.onDelete(3);
    rig.app.actions.undoDelete();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(deletes(rig)).toEqual([]);
    expect(ids(rig.state().messages)).toEqual([5, 4, 3, 2, 1]);
  });

  it('is sent at once by "Delete now", in the order requested', async () => {
    const rig = await fiveMessages();
    rig.app.actions.onDeleteMany([4, 2]);
    await rig.app.actions.deleteNow();
    expect(deletes(rig)).toEqual(['DELETE /message/4', 'DELETE /message/2']);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(deletes(rig)).toHaveLength(2);
  });

  it('is not undone by a backfill that the server answered before the delete', async () => {
    const rig = await fiveMessages();
    const release = rig.server.holdListAnswers();
    rig.setFocus(false);
    rig.setFocus(true);
    await flush();
    rig.app.actions.onDelete(3);
    await rig.app.actions.deleteNow();
    expect(deletes(rig)).toEqual(['DELETE /message/3']);
    release();
    await flush();
    expect(ids(rig.state().messages)).toEqual([5, 4, 2, 1]);
    expect(rig.db.rows.has(3)).toBe(false);
  });

  it('that completes while a connect waits on the database stays done', async () => {
    const rig = await fiveMessages();
    const insert = rig.db.insertMessages.bind(rig.db);
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    rig.db.insertMessages = async (messages) => {
      await held;
      await insert(messages);
    };
    rig.app.actions.onDelete(3);
    const connecting = rig.app.actions.refreshConnection();
    await flush();
    await rig.app.actions.deleteNow();
    release();
    await connecting;
    await flush();
    expect(ids(rig.state().messages)).toEqual([5, 4, 2, 1]);
    expect(rig.db.rows.has(3)).toBe(false);
  });

  it('refuses a second one while one is pending, and the first still runs', async () => {
    const rig = await fiveMessages();
    rig.app.actions.onDelete(5);
    rig.app.actions.onDelete(4);
    expect(rig.alerts).toEqual([
      'Finish or undo the pending delete before deleting more messages.',
    ]);
    expect(rig.confirms).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(5_000);
    await flush();
    expect(deletes(rig)).toEqual(['DELETE /message/5']);
  });

  it('with 2 of 5 failing removes the other 3 everywhere and reports 2 of 5', async () => {
    const rig = await fiveMessages();
    rig.server.deleteStatus.set(2, 500).set(4, 403);
    rig.app.actions.onDeleteMany([1, 2, 3, 4, 5]);
    await rig.app.actions.deleteNow();
    expect(ids(rig.state().messages)).toEqual([4, 2]);
    expect(rig.db.ids()).toEqual([4, 2]);
    const { pinnedIds, dismissedIds, readIds } = rig.state().localState;
    expect([[...pinnedIds], [...dismissedIds], [...readIds]]).toEqual([
      [2, 4],
      [2, 4],
      [2, 4],
    ]);
    expect(rig.localState.stored.readIds).toEqual(new Set([2, 4]));
    expect(rig.alerts).toEqual(['Failed to delete 2 of 5 messages. See console for details.']);
    expect(console.warn).toHaveBeenCalledWith('[delete] failed', 2, expect.anything());
  });

  it('counts a message the server no longer has as deleted', async () => {
    const rig = await fiveMessages();
    rig.server.deleteStatus.set(3, 404);
    rig.app.actions.onDelete(3);
    await rig.app.actions.deleteNow();
    expect(ids(rig.state().messages)).toEqual([5, 4, 2, 1]);
    expect(rig.alerts).toEqual([]);
  });

  it('goes to the server it was confirmed for, or not at all', async () => {
    const rig = await fiveMessages();
    rig.app.actions.onDelete(3);
    await rig.app.actions.saveConnectionSettings({
      gotifyUrl: 'https://other.lan',
      clientToken: 'O-token',
    });
    expect(rig.state().pendingDelete).toBeNull();
    expect(rig.alerts).toEqual([
      'The pending delete was cancelled because the server connection changed. Nothing was deleted.',
    ]);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(deletes(rig)).toEqual([]);
  });

  it('survives a refresh of the same server', async () => {
    const rig = await fiveMessages();
    rig.app.actions.onDelete(3);
    await rig.app.actions.refreshConnection();
    expect(rig.state().pendingDelete).not.toBeNull();
  });

  it('that cannot reach the server is reported, never dropped silently', async () => {
    const rig = await fiveMessages();
    rig.app.actions.onDelete(3);
    rig.server.down = true;
    await rig.app.actions.deleteNow();
    expect(rig.alerts).toEqual(['Failed to delete 1 of 1 messages. See console for details.']);
    expect(ids(rig.state().messages)).toContain(3);
  });

  it('with settings that cannot make a client says so and asks nothing', async () => {
    const rig = await fiveMessages();
    rig.settings.stored = { ...configured, gotifyUrl: 'ftp://gotify.lan' };
    await rig.app.actions.onLastSettingsTabChange('data');
    rig.app.actions.onDelete(3);
    expect(rig.confirms).toEqual([]);
    expect(rig.alerts).toEqual(['Cannot delete messages: Gotify URL must use http:// or https://']);
  });

  it('whose database rows cannot be removed removes them at the next start', async () => {
    const rig = await fiveMessages();
    rig.db.failing.add('deleteMessages');
    rig.app.actions.onDelete(3);
    await rig.app.actions.deleteNow();
    expect(console.warn).toHaveBeenCalledWith('[db]', 'delete failed:', expect.anything());
    expect(rig.localState.staleRowIds).toEqual([3]);
    rig.stop();

    const next = await connectedRig({
      before: (r) => {
        r.localState.staleRowIds = [3];
        for (const id of [1, 2, 3]) r.db.rows.set(id, { ...rig.db.rows.get(id)! });
        r.db.failing.add('deleteMessages');
      },
    });
    expect(ids(next.state().messages)).not.toContain(3);
    next.stop();

    const healed = await connectedRig({
      before: (r) => {
        r.localState.staleRowIds = [3];
        r.db.rows.set(3, rig.db.rows.get(3)!);
      },
    });
    expect(healed.db.rows.has(3)).toBe(false);
    expect(healed.localState.staleRowIds).toEqual([]);
  });

  it('is not sent when the window closes before its time', async () => {
    const rig = await fiveMessages();
    rig.app.actions.onDelete(3);
    rig.stop();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(deletes(rig)).toEqual([]);
  });

  it('pending at quit is sent first, then the program quits', async () => {
    const rig = await fiveMessages();
    rig.app.actions.onDelete(3);
    await rig.app.actions.onQuit();
    expect(deletes(rig)).toEqual(['DELETE /message/3']);
    expect(rig.host.log.at(-1)).toBe('quit_app {}');
  });

  it.each([
    ['the Quit item', (rig: Rig) => void rig.app.actions.onQuit()],
    ["the host's ask at a signal", (rig: Rig) => rig.host.fire('main:quit', null)],
  ])('already on its way at quit by %s is answered before the program quits', async (_, quit) => {
    const rig = await fiveMessages();
    rig.app.actions.onDeleteMany([2, 1]);
    const release = rig.server.hold();
    await vi.advanceTimersByTimeAsync(5_000);
    expect(deletes(rig)).toEqual(['DELETE /message/2']);
    quit(rig);
    await flush();
    expect(rig.host.log).not.toContain('quit_app {}');
    release();
    await flush();
    expect(deletes(rig)).toEqual(['DELETE /message/2', 'DELETE /message/1']);
    expect(rig.host.log.at(-1)).toBe('quit_app {}');
  });

  it('pending at quit that fails is reported before the program quits', async () => {
    const rig = await fiveMessages();
    rig.app.actions.onDelete(3);
    rig.server.down = true;
    await rig.app.actions.onQuit();
    expect(rig.alerts).toEqual(['Failed to delete 1 of 1 messages. See console for details.']);
    expect(rig.host.log.at(-1)).toBe('quit_app {}');
  });
});
