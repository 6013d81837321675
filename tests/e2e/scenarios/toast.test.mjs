import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
  activeWindow,
  channels,
  grabScreen,
  setWorkArea,
  startCompositor,
  startFocusHolder,
  xGeometry,
} from '../desktop.mjs';
import { startFakeGotify } from '../fake-gotify.mjs';
import { configuredDirs, launchApp, sleep, waitFor } from '../harness.mjs';
import { pageText } from '../page-actions.mjs';
import { colorScheme, startSettingsPortal } from '../settings-portal.mjs';

const out = join(dirname(fileURLToPath(import.meta.url)), '../out/toast');

// A 40 px panel along the bottom of the 1600 x 1000 test screen.
const workArea = { x: 0, y: 0, width: 1600, height: 960 };
// Cards stand 20 px from the work area's edges, plus the column's 8 px padding.
const cardsRight = workArea.x + workArea.width - 28;
const cardsBottom = workArea.y + workArea.height - 28;
const cardWidth = 364;
const cardHeight = 180;
const cardsHeight = (n) => n * cardHeight + (n - 1) * 8;

/** Where the toast window must stand: the cards alone, or the padded column when see-through. */
function expectedToastWindow(n, composited) {
  const pad = composited ? 8 : 0;
  return {
    x: cardsRight - cardWidth - pad,
    y: cardsBottom - cardsHeight(n) - pad,
    width: cardWidth + 2 * pad,
    height: cardsHeight(n) + 2 * pad,
  };
}

const longBody = [
  'Line one: /srv is at 95 %',
  'Line two: /var is at 80 %',
  'Line three: /home is at 60 %',
  'Line four must stay hidden',
  'Line five must stay hidden',
].join('\n');

const windowState = async (app, label, getter) =>
  (await app.invoke('main', `window|${getter}`, { label })).value;

const slotTitles = (toast) =>
  toast.$$eval('[data-testid="toast-slot"] h3', (titles) => titles.map((h) => h.textContent));

const cssToHex = (css) =>
  `#${css
    .match(/\d+/g)
    .slice(0, 3)
    .map((n) => Number(n).toString(16).padStart(2, '0'))
    .join('')}`;

/** Equal up to the rounding of blending. */
const sameColour = (a, b) => channels(a).every((c, i) => Math.abs(c - channels(b)[i]) <= 2);

/** A colour of a selector's element, as the screen probe writes it. */
const paintOf = (page, selector, property = 'backgroundColor') =>
  page.$eval(selector, (e, p) => getComputedStyle(e)[p], property).then(cssToHex);

async function toastXWindow(app) {
  const [x] = await waitFor(async () => {
    const found = await app.xWindow('Ombrix notification');
    return found.length ? found : null;
  });
  return x;
}

async function waitForGeometry(x, expected) {
  return waitFor(
    () => {
      const at = xGeometry(x.id);
      const { x: left, y: top, width, height } = at;
      const same = JSON.stringify({ x: left, y: top, width, height }) === JSON.stringify(expected);
      return at.mapped && same ? at : null;
    },
    { what: `the toast window at ${JSON.stringify(expected)}` },
  );
}

/** The toast window with `n` cards, see-through around them: its geometry on the screen. */
async function seeThroughWindow(app, toast, n) {
  assert.equal(await windowState(app, 'toast', 'is_composited'), true);
  const at = await waitForGeometry(await toastXWindow(app), expectedToastWindow(n, true));
  assert.equal(at.depth, 32, 'a window with an alpha channel');
  assert.equal(
    await toast.evaluate(() => getComputedStyle(document.body).backgroundColor),
    'rgba(0, 0, 0, 0)',
  );
  return at;
}

async function waitForCards(toast, n) {
  await waitFor(async () => (await toast.$$('[data-testid="toast-slot"]')).length === n, {
    what: `${n} cards in the toast window`,
  });
}

/** The control with this accessible text inside the card whose heading is `title`. */
async function cardControl(toast, title, selector) {
  const handle = await toast.evaluateHandle(
    (t, s) =>
      [...document.querySelectorAll('[data-testid="toast-slot"]')]
        .find((slot) => slot.querySelector('h3')?.textContent === t)
        ?.querySelector(s),
    title,
    selector,
  );
  const element = handle.asElement();
  assert.ok(element, `${selector} of the card "${title}"`);
  return element;
}

async function connectedApp(gotify, config) {
  const app = await launchApp({ dirs: await configuredDirs(gotify, { config }) });
  const main = await app.page('main');
  await waitFor(async () => (await pageText(main)).includes('live'), { what: 'the live stream' });
  return app;
}

/**
 * A focused main window reads new messages itself: another program, behind the cards' corner,
 * takes the focus.
 */
async function focusElsewhere(app) {
  const holder = await startFocusHolder('620x440+980+520');
  await waitFor(async () => !(await windowState(app, 'main', 'is_focused')), {
    what: 'the main window without the focus',
  });
  return holder;
}

// Cards stay long enough to be looked at.
const slowCards = { toastDismissMode: 'custom', toastDismissSeconds: 60 };

describe('pop-ups on a desktop without a compositor', () => {
  let portal;
  let gotify;
  let holder;
  let app;
  let main;
  let toast;
  let x;
  let first;
  before(async () => {
    mkdirSync(out, { recursive: true });
    setWorkArea(workArea);
    portal = await startSettingsPortal(colorScheme.light);
    gotify = await startFakeGotify();
    app = await connectedApp(gotify, slowCards);
    main = await app.page('main');
    toast = await app.page('toast');
    holder = await focusElsewhere(app);
  });
  after(async () => {
    await app?.close();
    holder?.stop();
    await gotify?.stop();
    await portal?.stop();
  });

  it('shows a card at the bottom right of the work area, on top, out of the taskbar, not taking the focus', async () => {
    first = gotify.pushMessage({ title: 'Disk almost full', message: longBody, priority: 8 });
    await waitFor(() => windowState(app, 'toast', 'is_visible'), { what: 'the pop-up shown' });
    await waitFor(async () => (await slotTitles(toast)).includes('Disk almost full'), {
      what: 'the card',
    });
    x = await toastXWindow(app);
    const at = await waitForGeometry(x, expectedToastWindow(1, false));
    assert.equal(at.depth, 24);
    assert.equal(await windowState(app, 'toast', 'is_composited'), false);
    const props = (await toastXWindow(app)).props;
    assert.match(props, /_NET_WM_STATE\(ATOM\) = .*_NET_WM_STATE_ABOVE/);
    assert.match(props, /_NET_WM_STATE\(ATOM\) = .*_NET_WM_STATE_SKIP_TASKBAR/);
    await sleep(300);
    assert.equal(activeWindow(), holder.id, 'the focus stays with the other program');
    assert.equal(await windowState(app, 'toast', 'is_focused'), false);
    assert.equal(await windowState(app, 'main', 'is_focused'), false);
  });

  it('clamps the body to three lines and ends it with an ellipsis, in light and dark', async () => {
    const body = await toast.$eval('.toast-body-text', (e) => ({
      height: e.getBoundingClientRect().height,
      line: parseFloat(getComputedStyle(e).lineHeight),
      hidden: e.scrollHeight > e.clientHeight,
    }));
    assert.ok(Math.abs(body.height - 3 * body.line) < 1, JSON.stringify(body));
    assert.ok(body.hidden, 'the lines past the third are cut off');
    await toast.screenshot({ path: join(out, 'card-light.png') });

    await portal.setColorScheme(colorScheme.dark);
    const theme = () => toast.evaluate(() => document.documentElement.dataset.theme);
    await waitFor(async () => (await theme()) === 'dark', { what: 'the toast window dark' });
    await sleep(250);
    await toast.screenshot({ path: join(out, 'card-dark.png') });
    await portal.setColorScheme(colorScheme.light);
    await waitFor(async () => (await theme()) === 'light', { what: 'the toast window light' });
  });

  it('keeps one line per list item of a Markdown body, in dark', async () => {
    await portal.setColorScheme(colorScheme.dark);
    const theme = () => toast.evaluate(() => document.documentElement.dataset.theme);
    await waitFor(async () => (await theme()) === 'dark', { what: 'the toast window dark' });
    gotify.pushMessage({
      title: 'Service down',
      message: '**Steps:**\n- check the logs\n* restart it',
      priority: 10,
      extras: { 'client::display': { contentType: 'text/markdown' } },
    });
    await waitForCards(toast, 2);
    const card = await cardControl(toast, 'Service down', '.toast-body-text');
    assert.equal(await card.evaluate((e) => e.innerText), 'Steps:\n• check the logs\n• restart it');
    await sleep(250);
    await toast.screenshot({ path: join(out, 'card-dark-list.png') });
    await (await cardControl(toast, 'Service down', '[aria-label="Dismiss notification"]')).click();
    await waitForCards(toast, 1);
    await portal.setColorScheme(colorScheme.light);
    await waitFor(async () => (await theme()) === 'light', { what: 'the toast window light' });
  });

  it('stacks three cards, newest first, in an opaque window that fits them exactly', async () => {
    gotify.pushMessage({ appid: 2, title: 'Ping lost', message: 'host down', priority: 5 });
    gotify.pushMessage({ title: 'Backup done', message: 'All volumes copied', priority: 2 });
    await waitForCards(toast, 3);
    assert.deepEqual(await slotTitles(toast), ['Backup done', 'Ping lost', 'Disk almost full']);
    const at = await waitForGeometry(x, expectedToastWindow(3, false));
    assert.equal(activeWindow(), holder.id);

    // The window and 8 px of what lies around it.
    const rect = { x: at.x - 8, y: at.y - 8, width: at.width + 16, height: at.height + 16 };
    const gap = [8 + cardWidth / 2, 8 + cardHeight + 4];
    const [between, outside, corner] = await grabScreen(
      rect,
      [gap, [4, rect.height / 2], [8, 8]],
      join(out, 'stack-opaque.png'),
    );
    // The column's own colour, a little darker in the cards' shadow; no black band.
    const [r, g, b] = channels(between);
    const [br, bg, bb] = channels(await paintOf(toast, '[role="status"]'));
    assert.ok(g >= 0.6 * bg && g <= bg && r <= br && b <= bb && g > 0x60, `gap ${between}`);
    assert.equal(outside, '#ff00ff', 'the window ends at the cards');
    const border = await paintOf(toast, '.toast-card-enter > div', 'borderTopColor');
    assert.ok(sameColour(corner, border), `the window begins with the card's border: ${corner}`);
  });

  it('raises the main window on "Open →" and hides when its last card goes', async () => {
    await (await cardControl(toast, 'Disk almost full', 'button')).click();
    await waitFor(() => windowState(app, 'main', 'is_focused'), {
      what: 'the main window focused',
    });
    const [mainX] = await app.xWindow('Ombrix');
    await waitFor(() => activeWindow() === mainX.id, {
      what: 'the main window active on the desktop',
    });
    await waitFor(
      async () =>
        (await main.$eval('main h2', (h) => h.textContent).catch(() => '')) === 'Disk almost full',
      { what: 'the message in the detail pane' },
    );
    const pressed = await main.$eval(`[data-row-id="${first.id}"] [role="button"]`, (row) =>
      row.getAttribute('aria-pressed'),
    );
    assert.equal(pressed, 'true');

    // The other two cards come back, without taking the focus from the main window.
    await waitForCards(toast, 2);
    await waitForGeometry(x, expectedToastWindow(2, false));
    await sleep(300);
    assert.equal(activeWindow(), mainX.id);

    for (const title of ['Backup done', 'Ping lost'])
      await (await cardControl(toast, title, '[aria-label="Dismiss notification"]')).click();
    await waitFor(async () => !(await windowState(app, 'toast', 'is_visible')), {
      what: 'the toast window hidden',
    });
    assert.equal(xGeometry(x.id).mapped, false);
    assert.deepEqual(await slotTitles(toast), []);
  });
});

describe('pop-ups on a desktop with a compositor', () => {
  let compositor;
  let gotify;
  let holder;
  let app;
  before(async () => {
    setWorkArea(workArea);
    compositor = await startCompositor();
    gotify = await startFakeGotify();
    app = await connectedApp(gotify, slowCards);
    holder = await focusElsewhere(app);
  });
  after(async () => {
    await app?.close();
    holder?.stop();
    await gotify?.stop();
    await compositor?.stop();
  });

  it('shows the desktop around and between its cards', async () => {
    const toast = await app.page('toast');
    gotify.pushMessage({ title: 'Disk almost full', message: longBody, priority: 8 });
    gotify.pushMessage({ appid: 2, title: 'Ping lost', message: 'host down', priority: 5 });
    await waitForCards(toast, 2);
    const at = await seeThroughWindow(app, toast, 2);

    const [padding, between, card] = await grabScreen(
      at,
      [
        [3, at.height / 2],
        [at.width / 2, 8 + cardHeight + 4],
        [at.width / 2, 8 + cardHeight / 2],
      ],
      join(out, 'stack-composited.png'),
    );
    // The holder's magenta, darkened a little where the cards' shadow falls.
    const magentaBehind = (hex) => {
      const [r, g, b] = channels(hex);
      return r > 150 && b > 150 && g < 60;
    };
    assert.ok(magentaBehind(padding), `padding ${padding}`);
    assert.ok(magentaBehind(between), `gap ${between}`);
    const surface = await paintOf(toast, '.toast-card-enter > div');
    assert.ok(sameColour(card, surface), `the card itself is opaque: ${card}`);
    assert.equal(activeWindow(), holder.id);
  });
});

describe('pop-ups on a desktop whose compositor starts after the program', () => {
  let compositor;
  let gotify;
  let holder;
  let app;
  before(async () => {
    setWorkArea(workArea);
    gotify = await startFakeGotify();
    app = await connectedApp(gotify, slowCards);
    holder = await focusElsewhere(app);
  });
  after(async () => {
    await app?.close();
    holder?.stop();
    await gotify?.stop();
    await compositor?.stop();
  });

  it('sees through around its cards the next time it shows', async () => {
    const toast = await app.page('toast');
    gotify.pushMessage({ title: 'Before', message: 'opaque', priority: 5 });
    await waitForCards(toast, 1);
    const x = await toastXWindow(app);
    assert.equal((await waitForGeometry(x, expectedToastWindow(1, false))).depth, 24);
    await (await cardControl(toast, 'Before', '[aria-label="Dismiss notification"]')).click();
    await waitFor(async () => !(await windowState(app, 'toast', 'is_visible')), {
      what: 'the toast window hidden',
    });

    compositor = await startCompositor();
    gotify.pushMessage({ title: 'After', message: 'see-through', priority: 5 });
    await waitForCards(toast, 1);
    await seeThroughWindow(app, toast, 1);
    assert.deepEqual(await slotTitles(toast), ['After']);
  });
});
