import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { activate, brightness, grabScreen, xGeometry } from '../desktop.mjs';
import { answerDialog, waitForDialog } from '../dialogs.mjs';
import { startFakeGotify } from '../fake-gotify.mjs';
import { configuredDirs, launchApp, sleep, waitFor } from '../harness.mjs';
import { click, clickRow, pageText, waitForTheme } from '../page-actions.mjs';
import { colorScheme, startSettingsPortal } from '../settings-portal.mjs';

const out = join(dirname(fileURLToPath(import.meta.url)), '../out/feed');

const stored = 200;
const hourMs = 3_600_000;

/** Two weeks of messages, one every 100 minutes, of two known applications and an unknown one. */
function fillServer(gotify) {
  const now = Date.now();
  for (let id = 1; id <= stored; id++) {
    const age = stored - id;
    gotify.pushMessage({
      id,
      appid: [1, 2, 3][id % 3],
      title: id === 150 ? 'Certificate renewed' : `Message ${id}`,
      message: id === 150 ? 'valid for 90 days' : `Body of message ${id}\nwith a second line`,
      priority: [0, 2, 4, 5, 8, 9][id % 6],
      date: new Date(now - (age * 100 * hourMs) / 60).toISOString(),
    });
  }
}

const rowIds = (main) =>
  main.$$eval('[data-row-id]', (rows) => rows.map((r) => Number(r.dataset.rowId)));

const pressedIds = (main) =>
  main.$$eval('[data-row-id]', (rows) =>
    rows
      .filter((r) => r.querySelector('[aria-pressed="true"]'))
      .map((r) => Number(r.dataset.rowId)),
  );

const detailTitle = (main) => main.$eval('main h2', (h) => h.textContent).catch(() => null);

const bulkCount = (main) =>
  main.$eval('[data-testid="bulk-count"]', (c) => Number(c.textContent)).catch(() => 0);

/** The list pane's width; 0 while it is hidden. */
const listPaneWidth = (main) =>
  main.$eval(
    '[data-row-id]',
    (row) => row.closest('.overflow-y-auto').getBoundingClientRect().width,
  );

const clipboardText = () =>
  execFileSync('xclip', ['-selection', 'clipboard', '-o'], { encoding: 'utf8' });

/** Whether anything of the window scrolls as a whole, and where the detail pane's footer lies. */
const windowLayout = (main) =>
  main.evaluate(() => {
    const page = document.scrollingElement;
    const area = document.querySelector('main');
    const footer = [...area.querySelectorAll('footer')].find((f) => f.offsetHeight > 0);
    const box = footer.getBoundingClientRect();
    return {
      pageScrolls: page.scrollHeight > page.clientHeight,
      areaScrolls: area.scrollHeight > area.clientHeight,
      footerInside:
        box.top >= 0 && box.bottom <= window.innerHeight && box.right <= window.innerWidth,
      footer: `${box.left},${box.top} to ${box.right},${box.bottom} in ${innerWidth}x${innerHeight}`,
    };
  });

/**
 * At the default and the minimum size, with a delete of the shown message waiting out its undo
 * period: the banner takes its height from the feed, so nothing of the window scrolls and the
 * detail footer stays in view. Each delete is undone.
 */
async function checkDeleteBanner(app, main, theme) {
  for (const [width, height] of [
    [1100, 720],
    [720, 480],
  ]) {
    const resized = await app.invoke('main', 'window|set_size', { label: 'main', width, height });
    assert.equal(resized.ok, true, resized.error);
    await waitFor(
      () => main.evaluate((w, h) => innerWidth === w && innerHeight === h, width, height),
      { what: `the window at ${width}x${height}` },
    );
    const pressed = click(main, 'Delete on server');
    await answerDialog(app);
    await pressed;
    await waitFor(async () => (await pageText(main)).includes('Deleting 1 message…'), {
      what: 'the undo banner',
    });
    await sleep(200);
    await main.screenshot({ path: join(out, `delete-banner-${width}x${height}-${theme}.png`) });
    const { footer, ...layout } = await windowLayout(main);
    assert.deepEqual(
      layout,
      { pageScrolls: false, areaScrolls: false, footerInside: true },
      footer,
    );
    await click(main, 'Undo');
    await waitFor(async () => !(await pageText(main)).includes('Deleting'), {
      what: 'the banner gone',
    });
  }
  await app.invoke('main', 'window|set_size', { label: 'main', width: 1100, height: 720 });
  await waitFor(() => main.evaluate(() => innerWidth === 1100), { what: 'the default size' });
}

describe('the feed with 200 stored messages', () => {
  let gotify;
  let app;
  let main;
  before(async () => {
    mkdirSync(out, { recursive: true });
    gotify = await startFakeGotify();
    fillServer(gotify);
    const dirs = await configuredDirs(gotify, { storedMessages: gotify.messages });
    app = await launchApp({ dirs });
    main = await app.page('main');
    const [mainX] = await app.xWindow('Ombrix');
    activate(mainX.id);
  });
  after(async () => {
    await app?.close();
    await gotify?.stop();
  });

  it('shows every stored message, newest first', async () => {
    await waitFor(async () => (await rowIds(main)).length === stored, {
      what: 'the 200 rows',
      timeout: 20000,
    });
    const ids = await rowIds(main);
    assert.equal(ids[0], stored);
    assert.deepEqual(
      ids,
      [...ids].sort((a, b) => b - a),
    );
    const chips = await main.$eval('[data-testid="feed-count-chips"]', (c) => c.textContent);
    assert.match(chips, /All\s*200/);
    // The newest message is shown by itself.
    await waitFor(async () => (await detailTitle(main)) === `Message ${stored}`, {
      what: 'the newest message in the detail pane',
    });
  });

  it('lays out one pane below 768 px, a 320 px list from 768 px and a 384 px list from 1024 px', async () => {
    const layouts = [
      // The window's own minimum width holds a request for 700 at 720.
      { asked: 700, width: 720, list: 0, back: true },
      { asked: 800, width: 800, list: 320, back: false },
      { asked: 1100, width: 1100, list: 384, back: false },
    ];
    for (const { asked, width, list, back } of layouts) {
      const resized = await app.invoke('main', 'window|set_size', {
        label: 'main',
        width: asked,
        height: 720,
      });
      assert.equal(resized.ok, true, resized.error);
      await waitFor(async () => (await main.evaluate(() => window.innerWidth)) === width, {
        what: `the window ${width} px wide`,
      });
      await sleep(300);
      assert.equal(await listPaneWidth(main), list, `list pane at ${width}`);
      assert.equal(await detailTitle(main), `Message ${stored}`);
      const backShown = await main.$$eval(
        'xpath/.//button[normalize-space()="← Back to list"]',
        (found) => found.some((b) => b.getBoundingClientRect().width > 0),
      );
      assert.equal(backShown, back, `back button at ${width}`);
      await main.screenshot({ path: join(out, `feed-${asked}.png`) });
    }
  });

  it('focuses the search with "/" and filters as the user types', async () => {
    await main.evaluate(() => document.activeElement?.blur());
    await main.keyboard.press('/');
    await waitFor(() => main.evaluate(() => document.activeElement?.getAttribute('aria-label')), {
      what: 'the focus in the search field',
    }).then((label) => assert.equal(label, 'Search messages'));
    await main.keyboard.type('certificate');
    await waitFor(async () => (await rowIds(main)).join() === '150', { what: 'one match' });
    await main.screenshot({ path: join(out, 'search.png') });
    // Keys typed into the field stay there.
    await main.keyboard.type(' j');
    assert.equal(await main.$eval('input[type="search"]', (i) => i.value), 'certificate j');
    await main.$eval('input[type="search"]', (i) => i.select());
    await main.keyboard.press('Backspace');
    await waitFor(async () => (await rowIds(main)).length === stored, { what: 'every row back' });
  });

  it('moves with j and k and extends the selection with Shift+j', async () => {
    await clickRow(main, stored);
    await main.keyboard.press('j');
    await main.keyboard.press('j');
    await main.keyboard.press('k');
    await waitFor(async () => (await pressedIds(main)).join() === '199', { what: 'row 199' });
    assert.equal(await detailTitle(main), 'Message 199');

    await main.keyboard.down('Shift');
    await main.keyboard.press('J');
    await main.keyboard.press('J');
    await main.keyboard.up('Shift');
    await waitFor(async () => (await bulkCount(main)) === 3, { what: 'three selected' });
    assert.deepEqual(await pressedIds(main), [199, 198, 197]);
    assert.equal(await detailTitle(main), 'Message 197');
    await main.screenshot({ path: join(out, 'bulk-selection.png') });

    await main.keyboard.press('Escape');
    await waitFor(async () => (await pressedIds(main)).join() === '197', {
      what: 'the selection collapsed to the active row',
    });
    assert.equal(await bulkCount(main), 0);
  });

  it('asks before Delete and deletes the selected messages on the server', async () => {
    const deletes = () => gotify.requests.filter((r) => r.method === 'DELETE').map((r) => r.url);
    await clickRow(main, 197);
    await main.keyboard.down('Shift');
    await main.keyboard.press('J');
    await main.keyboard.up('Shift');
    await waitFor(async () => (await bulkCount(main)) === 2, { what: 'two selected' });

    // The page waits while the dialog is open, and so does the key press.
    let pressed = main.keyboard.press('Delete');
    await answerDialog(app, { accept: false });
    await pressed;
    await sleep(300);
    assert.equal((await rowIds(main)).length, stored, 'cancelled: nothing goes');
    assert.ok(!(await pageText(main)).includes('Deleting'));

    pressed = main.keyboard.press('Delete');
    await answerDialog(app);
    await pressed;
    await waitFor(async () => (await pageText(main)).includes('Deleting 2 messages…'), {
      what: 'the undo banner',
    });
    await main.screenshot({ path: join(out, 'pending-delete.png') });
    await waitFor(() => deletes().length === 2, {
      what: 'the deletes on the server',
      timeout: 15000,
    });
    assert.deepEqual(deletes(), ['/message/197', '/message/196']);
    assert.ok(!gotify.messages.some((m) => m.id === 197 || m.id === 196));
    await waitFor(async () => (await rowIds(main)).length === stored - 2, {
      what: 'the rows gone',
    });
  });

  it('keeps the window still while the delete banner shows, at the default and the minimum size', async () => {
    await checkDeleteBanner(app, main, 'light');
  });

  it('copies the body into the system clipboard', async () => {
    await clickRow(main, 150);
    await waitFor(async () => (await detailTitle(main)) === 'Certificate renewed', {
      what: 'the message shown',
    });
    await click(main, 'Copy body');
    await waitFor(async () => (await pageText(main)).includes('Copied'), { what: '"Copied"' });
    assert.equal(clipboardText(), 'valid for 90 days');
  });
});

const markdown = { 'client::display': { contentType: 'text/markdown' } };

const sectionHeadings = (main) =>
  main.$$eval('main h3', (headings) => headings.map((h) => h.textContent));

const rowText = (main, id) => main.$eval(`[data-row-id="${id}"]`, (row) => row.innerText);

describe('a pinned message, a critical one and the dark theme', () => {
  let portal;
  let gotify;
  let app;
  let main;
  let report;
  let backup;
  let alert;
  before(async () => {
    mkdirSync(out, { recursive: true });
    portal = await startSettingsPortal(colorScheme.light);
    gotify = await startFakeGotify();
    const ago = (hours) => new Date(Date.now() - hours * hourMs).toISOString();
    // Fixed ages would cross midnight when the suite runs in the small hours.
    const midnight = new Date().setHours(0, 0, 0, 0);
    const earlierToday = (share) =>
      new Date(midnight + (Date.now() - midnight) * share).toISOString();
    report = gotify.pushMessage({
      title: 'Weekly report',
      message: 'All green',
      priority: 2,
      date: ago(30),
    });
    backup = gotify.pushMessage({
      title: 'Backup done',
      message: 'Nightly run',
      priority: 5,
      date: earlierToday(0.5),
    });
    alert = gotify.pushMessage({
      title: 'Disk failing',
      message:
        '## SMART alert on sda\n\n- check the logs\n- replace the disk\n\n' +
        'Details. '.repeat(400),
      priority: 10,
      extras: markdown,
      date: earlierToday(0.9),
    });
    app = await launchApp({ dirs: await configuredDirs(gotify) });
    main = await app.page('main');
    const [mainX] = await app.xWindow('Ombrix');
    activate(mainX.id);
    await waitFor(async () => (await rowIds(main)).length === 3, { what: 'the three rows' });
  });
  after(async () => {
    await app?.close();
    await gotify?.stop();
    await portal?.stop();
  });

  it("heads today's rows under the pinned section and names each badge after its chip", async () => {
    await clickRow(main, report.id);
    await click(main, 'Pin');
    await waitFor(async () => (await sectionHeadings(main)).includes('Pinned · 1'), {
      what: 'the pinned section',
    });
    assert.deepEqual(await sectionHeadings(main), ['Pinned · 1', 'Today · 2']);
    assert.match(await rowText(main, alert.id), /Critical · P10/);
    assert.match(await rowText(main, backup.id), /Normal · P5/);
    await main.screenshot({ path: join(out, 'pinned.png') });
  });

  it('opens a long critical message at its top in the dark theme', async () => {
    await clickRow(main, alert.id);
    await waitFor(async () => (await detailTitle(main)) === 'Disk failing', { what: 'the alert' });
    await main.$eval('main h2', (h) => (h.closest('.overflow-y-auto').scrollTop = 600));
    await clickRow(main, report.id);
    await clickRow(main, alert.id);
    await waitFor(async () => (await detailTitle(main)) === 'Disk failing', { what: 'the alert' });
    assert.equal(await main.$eval('main h2', (h) => h.closest('.overflow-y-auto').scrollTop), 0);

    await portal.setColorScheme(colorScheme.dark);
    await waitForTheme(main, 'dark', 'the main window dark');
    await sleep(300);
    await main.screenshot({ path: join(out, 'detail-dark-critical.png') });
  });

  it('keeps the window still while the delete banner shows, in the dark theme', async () => {
    await clickRow(main, backup.id);
    await checkDeleteBanner(app, main, 'dark');
    await clickRow(main, alert.id);
  });

  it("draws the delete's confirmation in the page's dark theme", async () => {
    const pressed = click(main, 'Delete on server');
    const dialog = await waitForDialog(app);
    const at = xGeometry(dialog.id);
    const [inside] = await grabScreen(at, [[8, at.height / 2]], join(out, 'confirm-dark.png'));
    await answerDialog(app, { accept: false });
    await pressed;
    assert.ok(brightness(inside) < 0x60, `dialog background ${inside}`);
  });
});

/** The list pane scrolled so that a day heading stands at its top with rows under it. */
async function scrollUnderHeading(main, label) {
  return main.evaluate((wanted) => {
    const heading = [...document.querySelectorAll('main h3')].find((h) =>
      h.textContent.startsWith(wanted),
    );
    const pane = heading.closest('.overflow-y-auto');
    // Into the section by a row and a half, so a row is cut by the heading's lower edge.
    pane.scrollTop = heading.parentElement.offsetTop - pane.offsetTop + 120;
    return new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
  }, label);
}

/** Where the heading at the list's top stands, and what shows at each pixel row of it. */
const stuckHeading = (main, label) =>
  main.evaluate((wanted) => {
    const heading = [...document.querySelectorAll('main h3')].find((h) =>
      h.textContent.startsWith(wanted),
    );
    const scroller = heading.closest('.overflow-y-auto');
    const pane = scroller.getBoundingClientRect();
    const box = heading.getBoundingClientRect();
    // Across the pane's content, left of its scroll bar.
    const right = pane.left + scroller.clientWidth;
    const uncovered = [];
    for (let y = Math.floor(pane.top); y + 1 <= box.bottom; y++)
      for (const x of [pane.left + 8, (pane.left + right) / 2, right - 8])
        if (!heading.contains(document.elementFromPoint(x, y + 0.5))) uncovered.push([x, y]);
    return { gap: box.top - pane.top, uncovered };
  }, label);

/** Each Markdown preview in view: its height, its line's height and what its content needs. */
const markdownPreviews = (main) =>
  main.$$eval('li[data-row-id] .min-w-0.flex-1 > div:nth-child(3)', (boxes) =>
    boxes
      .filter((box) => box.getBoundingClientRect().height > 0)
      .map((box) => ({
        height: box.clientHeight,
        line: parseFloat(getComputedStyle(box).lineHeight),
        content: box.scrollHeight,
      })),
  );

describe('rows with long Markdown previews under day headings', () => {
  let portal;
  let gotify;
  let app;
  let main;
  before(async () => {
    mkdirSync(out, { recursive: true });
    portal = await startSettingsPortal(colorScheme.light);
    gotify = await startFakeGotify();
    // Four a day over the three days before today, each first line long enough to wrap several
    // times. Set by the calendar: ages counted from now leave a single row under the first
    // heading at some times of day.
    const today = new Date();
    const dayBefore = (days, hour) =>
      new Date(today.getFullYear(), today.getMonth(), today.getDate() - days, hour).toISOString();
    for (let id = 1; id <= 12; id++)
      gotify.pushMessage({
        id,
        title: `Deploy ${id}`,
        message:
          `Run \`make check\` on **host-${id}**, then _restart_ the [queue](https://ci.test/${id}) ` +
          'and watch the logs for errors before the next release goes out. '.repeat(3) +
          '\n\nSecond paragraph.',
        priority: 5,
        extras: markdown,
        date: dayBefore(3 - Math.floor((id - 1) / 4), 4 + ((id - 1) % 4) * 5),
      });
    app = await launchApp({ dirs: await configuredDirs(gotify) });
    main = await app.page('main');
    const [mainX] = await app.xWindow('Ombrix');
    activate(mainX.id);
    await waitFor(async () => (await rowIds(main)).length === 12, { what: 'the rows' });
  });
  after(async () => {
    await app?.close();
    await gotify?.stop();
    await portal?.stop();
  });

  for (const theme of ['light', 'dark'])
    it(`cuts each preview at its line and covers the rows under a sticky heading, ${theme}`, async () => {
      await portal.setColorScheme(colorScheme[theme]);
      await waitForTheme(main, theme, `the ${theme} theme`);
      const label = (await sectionHeadings(main))[0].split(' ·')[0];
      await scrollUnderHeading(main, label);
      const pane = await main
        .$('li[data-row-id]')
        .then((row) => row.evaluateHandle((r) => r.closest('.overflow-y-auto')));
      await pane.asElement().screenshot({ path: join(out, `sticky-preview-${theme}.png`) });
      const previews = await markdownPreviews(main);
      assert.ok(previews.length >= 3, `${previews.length} previews in view`);
      for (const preview of previews) {
        assert.equal(preview.height, preview.line, 'one line high');
        assert.ok(preview.content <= preview.height, `content ${preview.content} px`);
      }
      assert.deepEqual(await stuckHeading(main, label), { gap: 0, uncovered: [] });
    });
});
