import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, describe, it } from 'node:test';
import { startFakeGotify } from '../fake-gotify.mjs';
import { configuredDirs, launchApp, waitFor } from '../harness.mjs';
import { startNotificationDaemon } from '../notification-daemon.mjs';
import { clickRow } from '../page-actions.mjs';
import {
  headerBadges,
  hideMainWindow,
  mainText,
  showMainWindow,
  storedMessages,
} from '../program-data.mjs';

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

const waitForLive = (page, timeout) =>
  waitFor(async () => (await headerBadges(page)).join() === 'Connected,live', {
    timeout,
    what: 'the live connection in the header',
  });

const waitForText = (page, text, timeout) =>
  waitFor(async () => (await mainText(page)).includes(text), { timeout, what: `"${text}"` });

const waitForRow = (app, id) =>
  waitFor(async () => (await storedMessages(app)).some((row) => row.id === id), {
    what: `message ${id} in the database`,
  });

/** Accepts, with the keyboard, the program's own confirm dialog. */
async function acceptConfirm(app) {
  const dialog = await waitFor(
    async () =>
      (await app.xWindow('Ombrix')).find((w) =>
        /WM_TRANSIENT_FOR|WINDOW_TYPE_DIALOG/.test(w.props),
      ),
    { what: 'the confirm dialog' },
  );
  xdotool('windowactivate', '--sync', dialog.id);
  xdotool('key', '--clearmodifiers', 'Return');
}

describe('the live road from the server to the user', () => {
  let gotify;
  let daemon;
  let dirs;
  let app;
  let main;
  before(async () => {
    gotify = await startFakeGotify();
    gotify.pushMessage({ title: 'Backup done', message: 'Nightly backup finished', priority: 4 });
    gotify.pushMessage({ appid: 2, title: 'Ping', message: 'host up', priority: 2 });
    gotify.pushMessage({ title: 'Disk almost full', message: '95 % used on /srv', priority: 8 });
    daemon = await startNotificationDaemon();
    dirs = await configuredDirs(gotify, { config: { useNativeNotifications: true } });
    app = await launchApp({ dirs, keepDirs: true });
    main = await app.page('main');
  });
  after(async () => {
    await app?.close();
    await daemon?.stop();
    await gotify?.stop();
  });

  it('loads the recent messages and opens the stream', async () => {
    await waitForLive(main);
    const feed = await waitForText(main, 'Disk almost full').then(() => mainText(main));
    for (const title of ['Backup done', 'Ping']) assert.ok(feed.includes(title), title);
    assert.equal(gotify.openStreams(), 1);
  });

  it('notifies a POSTed message through the daemon and stores it', async () => {
    await hideMainWindow(app);
    const sent = await gotify.post({
      title: 'Deploy finished',
      message: 'web-2 is live',
      priority: 5,
    });
    const [call] = await daemon.waitForCalls(1);
    assert.deepEqual(
      [call.summary, call.body, call.hints.urgency],
      ['Deploy finished', 'web-2 is live', 1],
    );
    await waitForRow(app, sent.id);
    await showMainWindow(app);
    await waitForText(main, 'Deploy finished');
    await hideMainWindow(app);
  });

  it('catches up a message POSTed while the stream was down', async () => {
    const opened = gotify.streamsOpened();
    gotify.dropConnections();
    const missed = await gotify.post({
      title: 'Sent in the gap',
      message: 'while offline',
      priority: 6,
    });
    await waitFor(() => gotify.streamsOpened() > opened, { what: 'the stream to reconnect' });
    await waitForRow(app, missed.id);
    const calls = await daemon.waitForCalls(2);
    assert.equal(calls.filter((c) => c.summary === 'Sent in the gap').length, 1);
    await showMainWindow(app);
    await waitForText(main, 'Sent in the gap');
  });

  it('deletes a message on the server once its confirm is accepted', async () => {
    assert.equal((await app.invoke('main', 'window|show')).ok, true);
    const target = gotify.messages.find((m) => m.title === 'Ping');
    await clickRow(main, target.id);
    const button = await main.waitForSelector(
      'button[title="Delete from Gotify server (cannot be undone)"]',
    );
    // The click waits on the dialog that its handler opened.
    const clicking = button.click();
    await acceptConfirm(app);
    await clicking;
    await waitForText(main, 'Deleting 1 message…');
    await waitFor(() => !gotify.messages.some((m) => m.id === target.id), {
      what: 'the message gone from the server',
    });
    assert.ok(
      gotify.requests.some((r) => r.method === 'DELETE' && r.url === `/message/${target.id}`),
    );
    await waitFor(async () => !(await mainText(main)).includes('host up'), {
      what: 'the row gone',
    });
    assert.ok(!(await storedMessages(app)).some((row) => row.id === target.id));
  });

  it('shows the stored messages again after a restart, also those the server no longer has', async () => {
    const stored = (await storedMessages(app)).map((row) => row.title);
    await app.close();
    app = null;
    gotify.messages.splice(0); // the server's own retention removed them meanwhile
    app = await launchApp({ dirs, keepDirs: true });
    main = await app.page('main');
    await waitForLive(main);
    for (const title of stored) await waitForText(main, title);
    assert.deepEqual(stored.sort(), [
      'Backup done',
      'Deploy finished',
      'Disk almost full',
      'Sent in the gap',
    ]);
  });
});

describe('a program started while its server is down', () => {
  let gotify;
  let app;
  before(async () => {
    gotify = await startFakeGotify();
    gotify.pushMessage({ title: 'Waiting for you', message: 'queued while down', priority: 5 });
    const dirs = await configuredDirs(gotify);
    await gotify.goDown();
    app = await launchApp({ dirs });
  });
  after(async () => {
    await app?.close();
    await gotify?.stop();
  });

  it('connects and opens the stream once the server is up, with no user action', async () => {
    const main = await app.page('main');
    await waitForText(main, 'Could not reach Gotify');
    await gotify.comeUp();
    await waitFor(() => gotify.openStreams() === 1, { timeout: 20000, what: 'the stream' });
    await waitForLive(main);
    await waitForText(main, 'Waiting for you');
  });
});
