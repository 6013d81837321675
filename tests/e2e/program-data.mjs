// The program's data as its user leaves it, for scenarios that start it configured: the server
// and the other settings in the settings file, the client token in the keyring; and the message
// database read back through the running program.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { launchApp, makeDirs, sleep, waitFor } from './harness.mjs';

export const settingsFile = (dirs) => join(dirs.config, 'net.ombrix.app', 'settings.json');

export const storedConfig = (dirs) => JSON.parse(readFileSync(settingsFile(dirs), 'utf8')).config;

/** The settings file holding `config` and nothing else. */
export function writeConfig(dirs, config) {
  mkdirSync(dirname(settingsFile(dirs)), { recursive: true });
  writeFileSync(settingsFile(dirs), JSON.stringify({ config }));
}

/** Folders of a program set up for the server, with these further settings. */
export async function configuredDirs(gotify, config = {}) {
  const dirs = makeDirs();
  writeConfig(dirs, { gotifyUrl: gotify.url, ...config });
  const first = await launchApp({ dirs, keepDirs: true });
  const stored = await first.invoke('main', 'credentials|write', { secret: gotify.token });
  assert.equal(stored.ok, true, stored.error);
  await first.close();
  return dirs;
}

/** The rows of the message database, lowest id first: { id, title, priority }. */
export async function storedMessages(app) {
  const main = await app.page('main');
  return main.evaluate(async () => {
    const db = 'sqlite:ombrix.sqlite';
    await window.__framework.invoke('sql|load', { db });
    return window.__framework.invoke('sql|select', {
      db,
      query: 'SELECT id, title, priority FROM messages ORDER BY id',
      values: [],
    });
  });
}

/** The visible text of the main window's main area, white space runs as one blank. */
export const mainText = (page) =>
  page.evaluate(() => (document.querySelector('main')?.textContent ?? '').replace(/\s+/g, ' '));

/**
 * Hides the main window, as closing it to the tray does, and gives its page a moment to hear
 * that it lost the focus: new messages then raise notifications.
 */
export async function hideMainWindow(app) {
  assert.equal((await app.invoke('main', 'window|hide')).ok, true);
  await waitFor(
    async () => (await app.invoke('main', 'window|is_focused', { label: 'main' })).value === false,
    { what: 'the main window without the focus' },
  );
  await sleep(300);
}
