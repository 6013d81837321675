import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, describe, it } from 'node:test';
import { launchApp, runToExit, sleep, waitFor, xWindow } from '../harness.mjs';
import { startTrayWatcher, trayItem } from '../tray.mjs';

const tenKeys = [
  'appId',
  'appImage',
  'appName',
  'body',
  'date',
  'id',
  'isMarkdown',
  'mediaUrl',
  'priority',
  'title',
].sort();

const payload = {
  color: 'red',
  isMarkdown: false,
  date: '2024-05-01T10:00:00Z',
  priority: 8,
  body: 'B'.repeat(300),
  title: 'Disk almost full',
  appName: 'Backups',
  appId: 3,
  id: 9007199254740991,
};

/** Records, from now on, every delivery of `event` in the page as window.__heard[event]. */
async function hear(page, event) {
  await page.evaluate(async (name) => {
    window.__heard ??= {};
    const listening = name in window.__heard;
    window.__heard[name] = [];
    if (!listening) await window.__framework.listen(name, (p) => window.__heard[name].push(p));
  }, event);
}

const heard = (page, event) => page.evaluate((name) => window.__heard?.[name] ?? [], event);

/** The focus reports of the main window that its page heard (every window hears every one). */
const mainFocus = async (page) =>
  (await heard(page, 'window:focus-changed'))
    .filter((report) => report.label === 'main')
    .map((report) => report.focused);

const state = async (app, label, getter) =>
  (await app.invoke('main', `window|${getter}`, { label })).value;

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

describe('own commands and window control', () => {
  let app;
  let watcher;
  before(async () => {
    // A desktop panel with the tray icon, the way back to a hidden window.
    watcher = await startTrayWatcher();
    app = await launchApp();
  });
  after(async () => {
    await app?.close();
    await watcher?.stop();
  });

  it('shows the toast on top without taking the focus and sends it exactly the ten keys', async () => {
    const main = await app.page('main');
    const toast = await app.page('toast');
    await waitFor(() => state(app, 'main', 'is_focused'), { what: 'the main window focused' });
    await hear(toast, 'toast:show');
    await hear(main, 'toast:show');

    assert.deepEqual(await app.invoke('main', 'show_toast', { payload }), {
      ok: true,
      value: null,
    });
    await waitFor(async () => (await heard(toast, 'toast:show')).length === 1, {
      what: 'toast:show in the toast page',
    });
    const [got] = await heard(toast, 'toast:show');
    assert.deepEqual(Object.keys(got).sort(), tenKeys);
    const { color: _dropped, ...sent } = payload;
    assert.deepEqual(got, { ...sent, appImage: null, mediaUrl: null });
    assert.deepEqual(await heard(main, 'toast:show'), []);

    assert.equal(await state(app, 'toast', 'is_visible'), true);
    assert.equal(await state(app, 'toast', 'is_always_on_top'), true);
    const [x] = await app.xWindow('Ombrix notification');
    assert.match(x.props, /_NET_WM_STATE_ABOVE/);
    await sleep(300);
    assert.equal(await state(app, 'toast', 'is_focused'), false);
    assert.equal(await state(app, 'main', 'is_focused'), true);
    assert.notEqual(xdotool('getactivewindow'), x.id);

    assert.deepEqual(await app.invoke('toast', 'dismiss_toast'), { ok: true, value: null });
    assert.equal(await state(app, 'toast', 'is_visible'), false);
  });

  it('raises the hidden, minimised main window on open_main_with_message', async () => {
    const main = await app.page('main');
    const toast = await app.page('toast');
    await hear(main, 'main:select-message');
    await hear(toast, 'main:select-message');
    await hear(main, 'window:focus-changed');
    assert.equal((await app.invoke('main', 'show_toast', { payload })).ok, true);

    const [x] = await app.xWindow('Ombrix');
    xdotool('windowminimize', '--sync', x.id);
    await waitFor(() => state(app, 'main', 'is_minimized'), { what: 'the main window minimised' });
    assert.equal((await app.invoke('main', 'window|hide')).ok, true);
    assert.equal(await state(app, 'main', 'is_visible'), false);
    assert.deepEqual(await mainFocus(main), [false]);

    assert.deepEqual(await app.invoke('toast', 'open_main_with_message', { messageId: 42 }), {
      ok: true,
      value: null,
    });
    assert.equal(await state(app, 'main', 'is_visible'), true);
    assert.equal(await state(app, 'main', 'is_minimized'), false);
    await waitFor(() => state(app, 'main', 'is_focused'), { what: 'the main window focused' });
    await waitFor(async () => (await mainFocus(main)).at(-1) === true, {
      what: 'the main page to hear it has the focus again',
    });
    assert.deepEqual(await heard(main, 'main:select-message'), [42]);
    assert.deepEqual(await heard(toast, 'main:select-message'), []);
    assert.equal(await state(app, 'toast', 'is_visible'), false);
  });

  it('hides the main window on close and raises it on a second start', async () => {
    await trayItem();
    const main = await app.page('main');
    await hear(main, 'window:focus-changed');
    const [x] = await app.xWindow('Ombrix');
    xdotool('windowactivate', '--sync', x.id);
    xdotool('key', 'alt+F4');
    await waitFor(async () => !(await state(app, 'main', 'is_visible')), {
      what: 'the main window hidden',
    });
    await sleep(300);
    assert.equal(app.proc.exitCode, null);
    assert.deepEqual(await mainFocus(main), [false]);

    assert.equal(await runToExit(app.dirs), 0);
    await waitFor(() => state(app, 'main', 'is_visible'), { what: 'the main window shown' });
    assert.equal(await state(app, 'main', 'is_minimized'), false);
    await waitFor(() => state(app, 'main', 'is_focused'), { what: 'the main window focused' });
    assert.equal((await xWindow('Ombrix')).length, 1);
  });

  // Both windows show one site and share its renderer: when it dies, both pages are loaded
  // again, and the toast page takes cards again.
  it('brings both pages back after their renderer dies, the toast page ready again', async () => {
    const toast = await app.page('toast');
    const session = await toast.target().createCDPSession();
    session.send('Page.crash').catch(() => {});
    const answer = await waitFor(
      async () => {
        const a = await app.invoke('main', 'show_toast', { payload }).catch(() => null);
        return a?.ok ? a : null;
      },
      { what: 'the toast page to take a card again', timeout: 20000, interval: 250 },
    );
    assert.deepEqual(answer, { ok: true, value: null });
    await app.invoke('main', 'dismiss_toast');
  });
});
