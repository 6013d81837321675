import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { answerDialog } from '../dialogs.mjs';
import { startFakeGotify } from '../fake-gotify.mjs';
import { configuredDirs, launchApp, waitFor } from '../harness.mjs';
import { startNotificationDaemon } from '../notification-daemon.mjs';
import { click, clickRow } from '../page-actions.mjs';
import {
  hideMainWindow,
  listedRows,
  showMainWindow,
  storedMessages,
  waitForValue,
} from '../program-data.mjs';

const config = { useNativeNotifications: true };
const portOf = (gotify) => Number(new URL(gotify.url).port);

/** Messages of the install before, ids 1 to 5, dated well before the new install's. */
const oldInstall = [1, 2, 3, 4, 5].map((id) => ({
  id,
  appid: 1,
  title: `Old ${id}`,
  message: 'on the old install',
  priority: 5,
  date: new Date(Date.now() - 3_600_000 + id).toISOString(),
}));
const newTitles = [1, 2, 3, 4, 5, 6, 7, 8].map((id) => `New ${id}`);

const byId = (entries) => Object.fromEntries(entries);
const storedTitles = async (app) =>
  byId((await storedMessages(app)).map((row) => [row.id, row.title]));
const listedTitles = async (page) =>
  byId((await listedRows(page)).map((row) => [row.id, row.title]));

/**
 * Posts the new install's messages, whose ids start again from 1, with the main window hidden:
 * each is stored, notified once in order and listed, under its own id.
 */
async function expectEveryNewMessage({ app, server, daemon }) {
  const before = daemon.calls.length;
  const sent = [];
  for (const title of newTitles)
    sent.push(await server.post({ title, message: 'on the new install', priority: 5 }));
  const expected = byId(sent.map((m) => [m.id, m.title]));
  assert.deepEqual(Object.keys(expected), ['1', '2', '3', '4', '5', '6', '7', '8']);
  await waitForValue(() => storedTitles(app), expected, { what: 'the rows of the database' });
  const calls = await daemon.waitForCalls(before + newTitles.length);
  assert.deepEqual(
    calls.slice(before).map((c) => c.summary),
    newTitles,
  );
  await showMainWindow(app);
  const main = await app.page('main');
  await waitForValue(() => listedTitles(main), expected, { what: 'the rows of the feed' });
  assert.equal(daemon.calls.length, before + newTitles.length, 'nothing notified twice');
}

const oldRows = byId(oldInstall.map((m) => [m.id, m.title]));

describe('a server started again empty at the same address while the program runs', () => {
  let old;
  let server;
  let daemon;
  let app;
  before(async () => {
    old = await startFakeGotify();
    for (const message of oldInstall) old.pushMessage(message);
    daemon = await startNotificationDaemon();
    app = await launchApp({ dirs: await configuredDirs(old, { config }) });
    await waitForValue(() => storedTitles(app), oldRows, { what: "the old install's rows" });
    await hideMainWindow(app);
    await old.stop();
    server = await startFakeGotify({ port: portOf(old) });
    await waitFor(() => server.openStreams() === 1, {
      timeout: 20000,
      what: 'the stream of the new install',
    });
  });
  after(async () => {
    await app?.close();
    await daemon?.stop();
    await old?.stop();
    await server?.stop();
  });

  it("stores, notifies and lists every new message, also those whose ids meet an old row's", () =>
    expectEveryNewMessage({ app, server, daemon }));

  it('deletes on the server only the message whose row the user deleted', async () => {
    await showMainWindow(app);
    const main = await app.page('main');
    const shown = (await listedTitles(main))[2];
    await clickRow(main, 2);
    const pressed = click(main, 'Delete on server');
    await answerDialog(app);
    await pressed;
    await click(main, 'Delete now');
    await waitFor(
      () => server.requests.some((r) => r.method === 'DELETE' && r.url === '/message/2'),
      { what: 'the delete on the server' },
    );
    assert.deepEqual(
      server.messages.map((m) => m.title).reverse(),
      newTitles.filter((title) => title !== shown),
      `the user deleted the row showing "${shown}"`,
    );
  });
});

describe('a program started again after its server was installed again empty', () => {
  let server;
  let daemon;
  let app;
  before(async () => {
    server = await startFakeGotify();
    daemon = await startNotificationDaemon();
    const dirs = await configuredDirs(server, { config, storedMessages: oldInstall });
    app = await launchApp({ dirs });
    await waitFor(() => server.openStreams() === 1, { what: 'the stream' });
    await waitForValue(() => storedTitles(app), oldRows, { what: "the old install's rows" });
    await hideMainWindow(app);
  });
  after(async () => {
    await app?.close();
    await daemon?.stop();
    await server?.stop();
  });

  it("stores, notifies and lists every new message, also those whose ids meet a stored row's", () =>
    expectEveryNewMessage({ app, server, daemon }));
});
