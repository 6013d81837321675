import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, describe, it } from 'node:test';
import { launchApp, sleep, waitFor } from '../harness.mjs';
import { panel, startTrayWatcher, trayItem } from '../tray.mjs';

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

const state = async (app, getter) => (await app.invoke('main', `window|${getter}`)).value;

async function closeMain(app) {
  const [x] = await app.xWindow('Ombrix');
  xdotool('windowactivate', '--sync', x.id);
  xdotool('key', 'alt+F4');
}

describe('tray icon and menu', () => {
  let app;
  let watcher;
  before(async () => {
    app = await launchApp();
  });
  after(async () => {
    await app?.close();
    await watcher?.stop();
  });

  it('starts without a desktop panel, shows its window and minimises it on close', async () => {
    assert.equal(await state(app, 'is_visible'), true);
    assert.deepEqual(panel('items').length, 0);
    await closeMain(app);
    await waitFor(() => state(app, 'is_minimized'), { what: 'the main window minimised' });
    await sleep(300);
    assert.equal(await state(app, 'is_visible'), true);
    assert.equal(app.proc.exitCode, null);
  });

  it('registers its icon with a panel that comes later, and close hides from then on', async () => {
    // The count the page sent before the panel came is the one it shows.
    assert.deepEqual(await app.invoke('main', 'update_tray_badge', { count: 2 }), {
      ok: true,
      value: null,
    });
    watcher = await startTrayWatcher();
    const item = await trayItem();
    assert.equal(panel('tooltip', item), 'Ombrix — 2 unread');

    // A click on the icon brings the minimised window back.
    panel('activate', item);
    await waitFor(async () => !(await state(app, 'is_minimized')), {
      what: 'the main window restored by the icon',
    });
    assert.equal(await state(app, 'is_visible'), true);
    await closeMain(app);
    await waitFor(async () => !(await state(app, 'is_visible')), {
      what: 'the main window hidden',
    });
    await sleep(300);
    assert.equal(app.proc.exitCode, null);

    panel('activate', item);
    await waitFor(() => state(app, 'is_visible'), { what: 'the main window raised by the icon' });
    assert.equal(await state(app, 'is_minimized'), false);
  });

  it('shows the unread count the page sends', async () => {
    const item = await trayItem();
    for (const [count, tooltip] of [
      [5, 'Ombrix — 5 unread'],
      [0, 'Ombrix'],
      [1, 'Ombrix — 1 unread'],
    ]) {
      assert.deepEqual(await app.invoke('main', 'update_tray_badge', { count }), {
        ok: true,
        value: null,
      });
      assert.equal(panel('tooltip', item), tooltip);
    }
    const refused = await app.invoke('main', 'update_tray_badge', { count: -1 });
    assert.equal(refused.ok, false);
    assert.equal(panel('tooltip', item), 'Ombrix — 1 unread');
  });

  it('pauses from the menu: the page hears the click and the item then offers to resume', async () => {
    const item = await trayItem();
    const main = await app.page('main');
    const toast = await app.page('toast');
    // The main page's answer to the click, as its controller gives it.
    await main.evaluate(async () => {
      window.__pauses = [];
      window.__paused = false;
      await window.__framework.listen('tray:toggle-pause', (payload) => {
        window.__pauses.push(payload);
        window.__paused = !window.__paused;
        window.__framework.invoke('set_tray_pause_label', { paused: window.__paused });
      });
    });
    await toast.evaluate(async () => {
      window.__pauses = [];
      await window.__framework.listen('tray:toggle-pause', (p) => window.__pauses.push(p));
    });
    const pauseLabel = () => panel('layout', item).children[2].label;
    assert.equal(pauseLabel(), 'Pause notifications');

    panel('click', item, 'Pause notifications');
    await waitFor(() => pauseLabel() === 'Resume notifications', {
      what: 'the pause item to offer resuming',
    });
    assert.deepEqual(await main.evaluate(() => window.__pauses), [null]);
    assert.deepEqual(await toast.evaluate(() => window.__pauses), [null]);

    panel('click', item, 'Resume notifications');
    await waitFor(() => pauseLabel() === 'Pause notifications', {
      what: 'the pause item to offer pausing again',
    });
  });

  it('ends with 0 on Quit', async () => {
    const item = await trayItem();
    panel('click', item, 'Quit');
    assert.deepEqual(await app.waitForExit(10000), { code: 0, signal: null });
  });
});
