import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, describe, it } from 'node:test';
import { startFakeGotify } from '../fake-gotify.mjs';
import { configuredDirs, launchApp, sleep, storedConfig, waitFor } from '../harness.mjs';
import { panel, startTrayWatcher, trayItem } from '../tray.mjs';

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

const state = async (app, getter) => (await app.invoke('main', `window|${getter}`)).value;

async function closeMain(app) {
  const [x] = await app.xWindow('Ombrix');
  xdotool('windowactivate', '--sync', x.id);
  xdotool('key', 'alt+F4');
}

const headerText = (page) =>
  page.$eval('#root > div > header', (h) => h.textContent.replace(/\s+/g, ' '));

describe('tray icon and menu against a Gotify server', () => {
  let gotify;
  let app;
  let main;
  let watcher;
  before(async () => {
    gotify = await startFakeGotify();
    gotify.pushMessage({ title: 'Backup done', message: 'Nightly backup finished', priority: 4 });
    app = await launchApp({ dirs: await configuredDirs(gotify) });
    main = await app.page('main');
    await waitFor(async () => (await headerText(main)).includes('Connected'), {
      what: 'the connection in the header',
    });
  });
  after(async () => {
    await app?.close();
    await watcher?.stop();
    await gotify?.stop();
  });

  it('starts without a desktop panel, shows its window and minimises it on close', async () => {
    assert.equal(await state(app, 'is_visible'), true);
    assert.deepEqual(panel('items'), []);
    await closeMain(app);
    await waitFor(() => state(app, 'is_minimized'), { what: 'the main window minimised' });
    await sleep(300);
    assert.equal(await state(app, 'is_visible'), true);
    assert.equal(app.proc.exitCode, null);
  });

  it('registers its icon with a panel that comes later, and close hides from then on', async () => {
    watcher = await startTrayWatcher();
    const item = await trayItem();
    // A click on the icon brings the minimised window back.
    panel('activate', item);
    await waitFor(async () => !(await state(app, 'is_minimized')), {
      what: 'the main window restored by the icon',
    });
    await waitFor(() => state(app, 'is_focused'), { what: 'the main window focused' });
    await closeMain(app);
    await waitFor(async () => !(await state(app, 'is_visible')), {
      what: 'the main window hidden',
    });
    await sleep(300);
    assert.equal(app.proc.exitCode, null);
  });

  it('shows the unread messages from the server in the badge, until the window is looked at', async () => {
    const item = await trayItem();
    assert.equal(panel('title', item), 'Ombrix');
    await waitFor(() => panel('tooltip', item) === 'Ombrix', { what: 'nothing unread' });
    gotify.pushMessage({ title: 'Disk almost full', message: '95 % used', priority: 8 });
    await waitFor(() => panel('tooltip', item) === 'Ombrix — 1 unread', { what: 'one unread' });
    gotify.pushMessage({ appid: 2, title: 'Ping', message: 'host up', priority: 2 });
    await waitFor(() => panel('tooltip', item) === 'Ombrix — 2 unread', { what: 'two unread' });

    panel('activate', item);
    await waitFor(() => state(app, 'is_focused'), { what: 'the main window focused' });
    await waitFor(() => panel('tooltip', item) === 'Ombrix', { what: 'the badge cleared' });
  });

  it('pauses from the menu: the header says so and the item then offers to resume', async () => {
    const item = await trayItem();
    const pauseLabel = () => panel('layout', item).children[2].label;
    await waitFor(() => pauseLabel() === 'Pause notifications', { what: 'the pause item' });
    assert.ok(!(await headerText(main)).includes('paused'));

    panel('click', item, 'Pause notifications');
    await waitFor(() => pauseLabel() === 'Resume notifications', {
      what: 'the pause item to offer resuming',
    });
    await waitFor(async () => (await headerText(main)).includes('paused'), {
      what: 'the pause in the header',
    });
    await waitFor(() => storedConfig(app.dirs).notificationsPaused, { what: 'the saved pause' });

    panel('click', item, 'Resume notifications');
    await waitFor(() => pauseLabel() === 'Pause notifications', {
      what: 'the pause item to offer pausing again',
    });
    await waitFor(async () => !(await headerText(main)).includes('paused'), {
      what: 'the header without the pause',
    });
  });

  it('ends with 0 on Quit', async () => {
    const item = await trayItem();
    panel('click', item, 'Quit');
    assert.deepEqual(await app.waitForExit(10000), { code: 0, signal: null });
  });
});
