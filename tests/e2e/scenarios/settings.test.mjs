import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { startFakeGotify } from '../fake-gotify.mjs';
import { launchApp, sleep, waitFor } from '../harness.mjs';
import { click, pageText, tab } from '../page-actions.mjs';

const out = join(dirname(fileURLToPath(import.meta.url)), '../out/settings');

/** Every file below a folder. */
function filesBelow(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? filesBelow(path) : [path];
  });
}

async function waitForText(page, text, what = text) {
  await waitFor(async () => (await pageText(page)).includes(text), { what });
}

async function selectByLabel(page, label, value) {
  const found = await page.evaluate((l) => {
    const wrapper = [...document.querySelectorAll('label')].find((e) =>
      e.textContent.trim().startsWith(l),
    );
    const select = wrapper?.querySelector('select');
    if (select) select.id = 'e2e-chosen-select';
    return select !== undefined && select !== null;
  }, label);
  assert.ok(found, `a select labelled ${label}`);
  await page.select('#e2e-chosen-select', value);
}

async function shoot(page, name) {
  mkdirSync(out, { recursive: true });
  await sleep(250);
  await page.screenshot({ path: join(out, `${name}.png`) });
}

/** A second picture of a long tab, scrolled to its end, when it does not fit. */
async function shootTab(page, name) {
  await shoot(page, name);
  const scrolled = await page.evaluate(() => {
    const area = document.querySelector('main');
    if (!area || area.scrollHeight <= area.clientHeight) return false;
    area.scrollTop = area.scrollHeight;
    return true;
  });
  if (scrolled) await shoot(page, `${name}-end`);
  await page.evaluate(() => document.querySelector('main')?.scrollTo(0, 0));
}

const windowState = async (app, label, getter) =>
  (await app.invoke('main', `window|${getter}`, { label })).value;

describe('a new user sets Ombrix up from its settings', () => {
  let gotify;
  let app;
  let main;
  let toast;
  before(async () => {
    gotify = await startFakeGotify();
    gotify.pushMessage({ title: 'Backup finished', message: 'All 12 volumes copied', priority: 5 });
    app = await launchApp();
    main = await app.page('main');
    toast = await app.page('toast');
  });
  after(async () => {
    await app?.close();
    await gotify?.stop();
  });

  it('enters the server and token, tests them, saves and sees the messages', async () => {
    // With nothing configured the settings open by themselves, on the Connection tab.
    await main.waitForSelector('#in-server-url');
    assert.equal(
      await main.$eval('[role="tab"][aria-selected="true"]', (e) => e.textContent),
      'Connection',
    );
    const buttons = await main.$$eval('button', (all) => all.map((b) => b.textContent.trim()));
    assert.ok(!buttons.includes('Cancel'), 'no Cancel before a server is configured');
    await shoot(main, 'tab-connection-new-user');
    await main.type('#in-server-url', gotify.url);
    await main.type('#in-client-token', gotify.token);
    await click(main, 'Test connection');
    const host = new URL(gotify.url).host;
    await waitForText(main, `at ${host} (`, 'the success of the connection test');
    assert.match(await pageText(main), /Connected to Gotify v\S+ at 127\.0\.0\.1:\d+ \(/);
    await shoot(main, 'connection-tested');

    await click(main, 'Save');
    await waitForText(main, 'Backup finished', 'the loaded message in the feed');
    const files = filesBelow(app.dirs.config).filter((path) => path.endsWith('settings.json'));
    assert.equal(files.length, 1);
    const stored = readFileSync(files[0], 'utf8');
    assert.ok(stored.includes(gotify.url));
    assert.ok(!stored.includes(gotify.token), 'the token stays out of settings.json');
  });

  it('tests a wrong token as refused by the server it reached', async () => {
    await click(main, 'Settings');
    await tab(main, 'Connection');
    await main.click('#in-client-token');
    await main.keyboard.down('Control');
    await main.keyboard.press('KeyA');
    await main.keyboard.up('Control');
    await main.keyboard.press('Backspace');
    await main.type('#in-client-token', 'Cwrongtoken0000');
    await click(main, 'Test connection');
    await waitForText(main, 'answered but refused the client token', 'the refused token');
    assert.ok(!(await pageText(main)).includes('Connected to Gotify'));
    await shoot(main, 'connection-token-refused');
    await click(main, 'Cancel');
  });

  it('shows every tab', async () => {
    await click(main, 'Settings');
    for (const label of ['Connection', 'Alerts', 'Popup', 'Appearance', 'Data', 'About']) {
      await tab(main, label);
      await shootTab(main, `tab-${label.toLowerCase()}`);
    }
    await tab(main, 'Popup');
    await click(main, 'Appearance', '[role="tablist"][aria-label="Popup settings sections"] *');
    await main.waitForSelector('[data-toast-preview] h3');
    await shootTab(main, 'tab-popup-appearance');
    await main.keyboard.press('Escape');
    await waitFor(async () => (await main.$('[aria-label="Settings sections"]')) === null, {
      what: 'Escape to close the settings',
    });
  });

  it('switches to the dark theme in both windows', async () => {
    await click(main, 'Settings');
    await tab(main, 'Appearance');
    await click(main, 'DarkDusk palette — slate-teal dark surfaces.');
    const theme = (page) => page.evaluate(() => document.documentElement.dataset.theme);
    await waitFor(async () => (await theme(main)) === 'dark', { what: 'the main window dark' });
    await waitFor(async () => (await theme(toast)) === 'dark', { what: 'the toast window dark' });
    await shoot(main, 'tab-appearance-dark');
  });

  it('puts the next pop-up where the placement says', async () => {
    // The settings reopen on the tab used last.
    await main.waitForSelector('[role="tab"][aria-selected="true"]');
    assert.equal(
      await main.evaluate(() => document.querySelector('[aria-selected="true"]').textContent),
      'Appearance',
    );
    await tab(main, 'Popup');
    await selectByLabel(main, 'Position', 'top-left');
    await waitFor(
      async () =>
        filesBelow(app.dirs.config).some(
          (path) =>
            path.endsWith('settings.json') && readFileSync(path, 'utf8').includes('top-left'),
        ),
      { what: 'the placement saved' },
    );
    await shoot(main, 'tab-popup-dark');
    await main.keyboard.press('Escape');

    // A focused main window reads new messages itself; only a hidden one lets them pop up.
    assert.equal((await app.invoke('main', 'window|hide', { label: 'main' })).ok, true);
    await waitFor(async () => !(await windowState(app, 'main', 'is_focused')), {
      what: 'the main window without the focus',
    });
    gotify.pushMessage({ title: 'Disk almost full', message: '95 % used', priority: 8 });
    await waitFor(() => windowState(app, 'toast', 'is_visible'), { what: 'the pop-up shown' });
    await waitForText(toast, 'Disk almost full', 'the card in the toast window');
    const monitor = await windowState(app, 'toast', 'current_monitor');
    const position = await waitFor(
      async () => {
        const at = await windowState(app, 'toast', 'outer_position');
        return at.x < monitor.position.x + monitor.size.width / 2 ? at : null;
      },
      { what: 'the pop-up on the left half' },
    );
    assert.ok(position.y < monitor.position.y + monitor.size.height / 2, JSON.stringify(position));
    await shoot(toast, 'toast-top-left');
  });
});
