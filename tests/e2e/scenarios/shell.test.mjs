import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { startFakeGotify } from '../fake-gotify.mjs';
import { configuredDirs, launchApp, sleep, storedConfig, waitFor } from '../harness.mjs';
import { colorScheme, startSettingsPortal } from '../settings-portal.mjs';

const out = join(dirname(fileURLToPath(import.meta.url)), '../out');
const text = (page, selector) =>
  page.$eval(selector, (element) => element.textContent.replace(/\s+/g, ' ').trim());

// The window frame's header; the message detail has a header of its own.
const shellHeader = '#root > div > header';

const headerBadges = (page) =>
  page.$$eval(`${shellHeader} span:not([aria-hidden])`, (spans) => spans.map((s) => s.textContent));

const themeOf = (page) => page.evaluate(() => document.documentElement.dataset.theme ?? null);

describe('the main window against a Gotify server', () => {
  let portal;
  let gotify;
  let app;
  let main;
  before(async () => {
    portal = await startSettingsPortal(colorScheme.light);
    gotify = await startFakeGotify();
    gotify.pushMessage({ title: 'Backup done', message: 'Nightly backup finished', priority: 4 });
    gotify.pushMessage({ appid: 2, title: 'Ping', message: 'host up', priority: 2 });
    gotify.pushMessage({ title: 'Disk almost full', message: '95 % used on /srv', priority: 8 });
    app = await launchApp({ dirs: await configuredDirs(gotify) });
    main = await app.page('main');
  });
  after(async () => {
    await app?.close();
    await gotify?.stop();
    await portal?.stop();
  });

  it('connects with the stored settings and shows the recent messages', async () => {
    await waitFor(async () => (await headerBadges(main)).join() === 'Connected,live', {
      what: 'the live connection in the header',
    });
    const feed = await waitFor(
      async () => {
        const body = await text(main, 'main');
        return body.includes('Disk almost full') ? body : null;
      },
      { what: 'the messages in the feed' },
    );
    for (const title of ['Backup done', 'Ping']) assert.ok(feed.includes(title), title);
    assert.ok(feed.indexOf('Disk almost full') < feed.indexOf('Backup done'), 'newest first');
  });

  it('shows the whole logo in the header', async () => {
    const logo = await main.$eval(`${shellHeader} img[alt="Ombrix"]`, async (img) => {
      await img.decode();
      const canvas = document.createElement('canvas');
      canvas.width = img.naturalWidth;
      canvas.height = img.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(img, 0, 0);
      const inkIn = (x) =>
        context
          .getImageData(x, 0, 1, canvas.height)
          .data.some((value, i) => i % 4 === 3 && value > 0);
      const box = img.getBoundingClientRect();
      const header = img.closest('header').getBoundingClientRect();
      return {
        edgesClear: !inkIn(0) && !inkIn(canvas.width - 1),
        inside: box.left >= header.left && box.right <= header.right,
        height: box.height,
        // Drawn to scale, up to a pixel's rounding.
        toScale: Math.abs(box.width - (box.height * img.naturalWidth) / img.naturalHeight) < 1,
      };
    });
    assert.deepEqual(logo, { edgesClear: true, inside: true, height: 56, toScale: true });
  });

  it('adds a message from the stream', async () => {
    gotify.pushMessage({ appid: 2, title: 'Certificate renewed', message: 'valid for 90 days' });
    await waitFor(async () => (await text(main, 'main')).includes('Certificate renewed'), {
      what: 'the live message in the feed',
    });
  });

  it('themes both windows from the desktop and follows its change, header in light and dark', async () => {
    mkdirSync(out, { recursive: true });
    const toast = await app.page('toast');
    const header = await main.$(shellHeader);
    const headerColour = () => header.evaluate((h) => getComputedStyle(h).backgroundColor);

    await waitFor(async () => (await themeOf(main)) === 'light', { what: 'the light theme' });
    await waitFor(async () => (await themeOf(toast)) === 'light', { what: 'the toast light' });
    assert.equal(await headerColour(), 'rgba(232, 240, 241, 0.8)');
    await header.screenshot({ path: join(out, 'shell-header-light.png') });

    await portal.setColorScheme(colorScheme.dark);
    await waitFor(async () => (await themeOf(main)) === 'dark', { what: 'the dark theme' });
    await waitFor(async () => (await themeOf(toast)) === 'dark', { what: 'the toast dark' });
    assert.equal(await headerColour(), 'rgba(46, 63, 66, 0.8)');
    await header.screenshot({ path: join(out, 'shell-header-dark.png') });
  });

  it('pauses from the overflow menu and saves it', async () => {
    await main.click(`${shellHeader} summary`);
    const [pause] = await main.$$(
      'xpath/.//*[@id="root"]/div/header//button[normalize-space()="Pause indefinitely"]',
    );
    await pause.click();
    await waitFor(async () => (await headerBadges(main)).includes('paused'), {
      what: 'the pause badge',
    });
    assert.equal(await main.$eval(`${shellHeader} details`, (d) => d.open), false);
    await waitFor(() => storedConfig(app.dirs).notificationsPaused === true, {
      what: 'the saved pause',
    });
    const resume = await main.$$(
      'xpath/.//*[@id="root"]/div/header//button[normalize-space()="Resume notifications"]',
    );
    assert.equal(resume.length, 1);
  });

  it('opens the shortcut help with "?" and closes it with Escape', async () => {
    await main.click('main');
    await main.keyboard.type('?');
    await main.waitForSelector('[role="dialog"][aria-modal="true"]');
    await main.keyboard.press('Escape');
    await waitFor(async () => (await main.$('[role="dialog"]')) === null, {
      what: 'the help to close',
    });
  });

  it('starts every description of the shortcut help at one indent, dark and light', async () => {
    await main.click('main');
    await main.keyboard.type('?');
    const dialog = await main.waitForSelector('[data-shortcut-help="true"]');
    // Each description's start within its card, and the key rows whose text would not fit.
    const indents = await dialog.evaluate((help) => ({
      starts: [
        ...new Set(
          [...help.querySelectorAll('dd')].map((dd) => {
            const card = dd.closest('dl').getBoundingClientRect();
            return Math.round(dd.getBoundingClientRect().left - card.left);
          }),
        ),
      ],
      overflowing: [...help.querySelectorAll('dt')]
        .filter((dt) => dt.scrollWidth > dt.clientWidth)
        .map((dt) => dt.textContent),
    }));
    assert.equal(indents.starts.length, 1, `description starts: ${indents.starts}`);
    assert.deepEqual(indents.overflowing, []);
    await dialog.screenshot({ path: join(out, 'shortcut-help-dark.png') });
    await portal.setColorScheme(colorScheme.light);
    await waitFor(async () => (await themeOf(main)) === 'light', { what: 'the light theme' });
    await sleep(200);
    await dialog.screenshot({ path: join(out, 'shortcut-help-light.png') });
    await main.keyboard.press('Escape');
  });
});
