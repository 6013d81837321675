import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { startFakeGotify } from '../fake-gotify.mjs';
import { configuredDirs, launchApp, waitFor } from '../harness.mjs';
import { nextFrames, waitForTheme } from '../page-actions.mjs';
import { headerBadges, listedRows, mainText, waitForValue } from '../program-data.mjs';
import { colorScheme, startSettingsPortal } from '../settings-portal.mjs';

const out = join(dirname(fileURLToPath(import.meta.url)), '../out/offline-feed');

const lowestFirst = (rows) => rows.map((row) => row.id).sort((a, b) => a - b);

/** How far the main area scrolls as a whole, under the header: only the panes inside should. */
const mainOverflow = (page) => page.$eval('main', (main) => main.scrollHeight - main.clientHeight);

/** A screenshot of the main window in the desktop's `scheme`, once the page has drawn it. */
async function screenshotIn(page, portal, scheme, name) {
  await portal.setColorScheme(colorScheme[scheme]);
  await waitForTheme(page, scheme, `the main window ${scheme}`);
  await nextFrames(page);
  await page.screenshot({ path: join(out, `${name}-${scheme}.png`) });
}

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
  let portal;
  let gotify;
  let app;
  let main;
  let stored;
  before(async () => {
    mkdirSync(out, { recursive: true });
    portal = await startSettingsPortal(colorScheme.light);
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
    await portal?.stop();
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
    for (const scheme of ['light', 'dark']) await screenshotIn(main, portal, scheme, 'offline');
    assert.equal(await mainOverflow(main), 0, 'the main area scrolls by that many pixels');
  });

  it('goes on updating the list once the server is back', async () => {
    await gotify.comeUp();
    await waitFor(() => gotify.openStreams() === 1, { timeout: 20000, what: 'the stream' });
    const later = gotify.pushMessage({ title: 'After the outage', message: 'live', priority: 5 });
    await waitForValue(async () => lowestFirst(await listedRows(main)), [...stored, later.id], {
      what: 'the stored messages and the new one listed',
    });
    assert.ok(!(await mainText(main)).includes('Could not reach Gotify'));
    assert.equal(await mainOverflow(main), 0, 'the main area scrolls by that many pixels');
  });
});
