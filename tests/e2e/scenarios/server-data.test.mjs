import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startFakeGotify } from '../fake-gotify.mjs';
import { configuredDirs, launchApp, sleep, waitFor } from '../harness.mjs';
import { click, clickRow, pageText } from '../page-actions.mjs';
import {
  hideMainWindow,
  listedRows,
  mainText,
  showMainWindow,
  storedMessages,
  waitForValue,
} from '../program-data.mjs';

const waitForText = (page, text, timeout) =>
  waitFor(async () => (await mainText(page)).includes(text), { timeout, what: `"${text}"` });

const titles = (rows) => rows.map((row) => row.title);
const ids = (rows) => rows.map((row) => row.id);

/** Replaces the text of an input as a user does: select all, then type. */
async function retype(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.type(selector, text);
}

describe('switching to another server whose ids overlap', () => {
  let a;
  let b;
  let app;
  let main;
  before(async () => {
    a = await startFakeGotify();
    b = await startFakeGotify({ token: 'CfakeClientTok2' });
    for (const n of ['one', 'two', 'three']) a.pushMessage({ title: `A ${n}`, message: 'on A' });
    for (const n of ['one', 'two']) b.pushMessage({ title: `B ${n}`, message: 'on B' });
    app = await launchApp({ dirs: await configuredDirs(a) });
    main = await app.page('main');
  });
  after(async () => {
    await app?.close();
    await a?.stop();
    await b?.stop();
  });

  it("shows and stores only the new server's messages", async () => {
    await waitForText(main, 'A three');
    await waitFor(async () => (await storedMessages(app)).length === 3, { what: "A's rows" });
    await click(main, 'Settings');
    await main.waitForSelector('#in-server-url');
    await retype(main, '#in-server-url', b.url);
    await waitFor(async () => (await pageText(main)).includes('removes the 3 stored messages'), {
      what: 'the notice of the stored messages that go',
    });
    await retype(main, '#in-client-token', b.token);
    await click(main, 'Save');
    await waitForText(main, 'B two');
    const feed = await mainText(main);
    assert.ok(!/A (one|two|three)/.test(feed), feed);
    await waitFor(async () => titles(await storedMessages(app)).join() === 'B one,B two', {
      what: "only B's rows in the database",
    });
    assert.ok(b.requests.some((r) => r.method === 'UPGRADE'));
  });
});

describe('a program started again after messages came while it was not running', () => {
  let gotify;
  let app;
  before(async () => {
    gotify = await startFakeGotify();
    for (const n of [1, 2, 3]) gotify.pushMessage({ title: `Before ${n}`, message: 'seen' });
  });
  after(async () => {
    await app?.close();
    await gotify?.stop();
  });

  it('stores every one of 120 messages, not only the newest 50', async () => {
    const dirs = await configuredDirs(gotify);
    app = await launchApp({ dirs, keepDirs: true });
    await waitFor(async () => (await storedMessages(app)).length === 3, { what: 'the first rows' });
    await app.close();
    app = null;
    for (let n = 1; n <= 120; n += 1)
      await gotify.post({ title: `While away ${n}`, message: 'posted', priority: 5 });
    app = await launchApp({ dirs, keepDirs: true });
    await waitFor(async () => (await storedMessages(app)).length === 123, {
      timeout: 20000,
      what: 'all 123 messages in the database',
    });
    const stored = titles(await storedMessages(app));
    for (let n = 1; n <= 120; n += 1) assert.ok(stored.includes(`While away ${n}`), `${n}`);
  });
});

describe('a program started while a proxy answers 503', () => {
  let gotify;
  let app;
  before(async () => {
    gotify = await startFakeGotify();
    gotify.pushMessage({ title: 'Behind the proxy', message: 'waiting', priority: 5 });
    const dirs = await configuredDirs(gotify);
    gotify.setAuthFailure(503);
    app = await launchApp({ dirs });
  });
  after(async () => {
    await app?.close();
    await gotify?.stop();
  });

  it('connects by itself once the server answers, with its window hidden', async () => {
    const main = await app.page('main');
    await waitForText(main, 'Could not reach Gotify', 15000);
    await hideMainWindow(app);
    await sleep(5000);
    assert.equal(gotify.openStreams(), 0);
    gotify.setAuthFailure(null);
    await waitFor(() => gotify.openStreams() === 1, { timeout: 40000, what: 'the stream' });
    await showMainWindow(app); // a hidden window draws nothing
    await waitForText(main, 'Behind the proxy');
  });
});

/** The pins saved in the local-state file of one instance's folders. */
function savedPins(dirs) {
  const file = join(dirs.config, 'net.ombrix.app', 'local_state.json');
  return existsSync(file) ? (JSON.parse(readFileSync(file, 'utf8')).state?.pinned ?? []) : [];
}

/** Whether the feed's row of message `id` says it is pinned. */
const rowPinned = (page, id) =>
  page.$eval(`li[data-row-id="${id}"]`, (row) => row.textContent.includes('pinned'));

// A real server streams a new message with its in-memory time but lists it from its database,
// which keeps less of it: the same message comes back under another date text.
for (const database of ['mysql', 'postgres']) {
  describe(`a server on ${database}, whose listings keep less of a date than its stream`, () => {
    let gotify;
    let dirs;
    let app;
    before(async () => {
      gotify = await startFakeGotify({ database });
      dirs = await configuredDirs(gotify);
      app = await launchApp({ dirs, keepDirs: true });
      await waitFor(() => gotify.openStreams() === 1, { what: 'the stream' });
    });
    after(async () => {
      await app?.close();
      await gotify?.stop();
    });

    it('keeps every message stored from the stream across a restart', async () => {
      const streamed = [];
      for (let n = 1; n <= 60; n += 1)
        streamed.push(gotify.pushMessage({ title: `Streamed ${n}`, message: 'live', priority: 5 }));
      await waitForValue(async () => ids(await storedMessages(app)), ids(streamed), {
        what: 'the streamed messages stored',
      });
      const [first] = streamed;
      assert.notEqual(gotify.listed(first.id).date, first.date, 'listed under another text');
      const pinned = streamed[54].id; // among the newest 50, which any connect lists again
      await clickRow(await app.page('main'), pinned);
      await click(await app.page('main'), 'Pin');
      await waitFor(() => savedPins(dirs).includes(pinned), { what: 'the pin saved' });

      await app.close();
      const opened = gotify.streamsOpened();
      app = await launchApp({ dirs, keepDirs: true });
      await waitFor(() => gotify.streamsOpened() > opened && gotify.openStreams() === 1, {
        what: 'the stream after the restart',
      });
      // Stored once the connect's own writes are done: they run first in, first out.
      const later = gotify.pushMessage({ title: 'After the restart', message: 'live' });
      await waitFor(async () => ids(await storedMessages(app)).includes(later.id), {
        what: 'the message streamed after the connect stored',
      });
      const every = [...ids(streamed), later.id];
      const missing = (present) => every.filter((id) => !present.includes(id));
      assert.deepEqual(
        missing(ids(await storedMessages(app))),
        [],
        'ids missing from the database',
      );
      const main = await app.page('main');
      await waitForValue(async () => missing(ids(await listedRows(main))), [], {
        what: 'ids missing from the feed',
      });
      assert.equal(await rowPinned(main, pinned), true, `message ${pinned} still pinned`);
    });
  });
}
