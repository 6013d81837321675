import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeGotify } from '../fake-gotify.mjs';
import { configuredDirs, launchApp, waitFor } from '../harness.mjs';
import { headerBadges, listedRows, mainText, waitForValue } from '../program-data.mjs';

const lowestFirst = (rows) => rows.map((row) => row.id).sort((a, b) => a - b);

/** Where the error's title lies against the list, and the buttons of the main area. */
const errorLayout = (page) =>
  page.evaluate(() => {
    const title = [...document.querySelectorAll('main *')].find(
      (e) => e.children.length === 0 && e.textContent.trim() === 'Could not reach Gotify',
    );
    const firstRow = document.querySelector('li[data-row-id]');
    return {
      titleAboveList:
        title !== undefined &&
        firstRow !== null &&
        title.getBoundingClientRect().bottom <= firstRow.getBoundingClientRect().top,
      buttons: [...document.querySelectorAll('main button')]
        .map((b) => b.textContent.trim())
        .filter((text) => text === 'Retry' || text === 'Open settings'),
    };
  });

describe('a program started with messages stored while its server is stopped', () => {
  let gotify;
  let app;
  let main;
  let stored;
  before(async () => {
    gotify = await startFakeGotify();
    for (let n = 1; n <= 5; n += 1)
      gotify.pushMessage({ title: `Stored ${n}`, message: 'kept locally', priority: 5 });
    stored = lowestFirst(gotify.messages);
    const dirs = await configuredDirs(gotify, { storedMessages: gotify.messages });
    await gotify.goDown();
    app = await launchApp({ dirs });
    main = await app.page('main');
  });
  after(async () => {
    await app?.close();
    await gotify?.stop();
  });

  it('lists the stored messages with the error above them', async () => {
    await waitFor(async () => (await mainText(main)).includes('Could not reach Gotify'), {
      what: 'the error',
    });
    await waitForValue(async () => lowestFirst(await listedRows(main)), stored, {
      what: 'the stored messages listed',
    });
    assert.deepEqual(await errorLayout(main), {
      titleAboveList: true,
      buttons: ['Retry', 'Open settings'],
    });
    assert.ok((await headerBadges(main)).includes('Disconnected'));
  });

  it('goes on updating the list once the server is back', async () => {
    await gotify.comeUp();
    await waitFor(() => gotify.openStreams() === 1, { timeout: 20000, what: 'the stream' });
    const later = gotify.pushMessage({ title: 'After the outage', message: 'live', priority: 5 });
    await waitForValue(async () => lowestFirst(await listedRows(main)), [...stored, later.id], {
      what: 'the stored messages and the new one listed',
    });
    assert.ok(!(await mainText(main)).includes('Could not reach Gotify'));
  });
});
