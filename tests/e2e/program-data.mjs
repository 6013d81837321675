// What the live-road scenarios read from and do to the running program: its message database,
// its main area's text, its main window hidden as in the tray.
import assert from 'node:assert/strict';
import { isDeepStrictEqual } from 'node:util';
import { sleep, waitFor } from './harness.mjs';

/** The rows of the message database, lowest id first: { id, title, priority }. */
export async function storedMessages(app) {
  const main = await app.page('main');
  return main.evaluate(async () => {
    const db = 'sqlite:ombrix.sqlite';
    await window.__framework.invoke('sql|load', { db });
    // The host answers the column names once and each row as its values.
    const { columns, rows } = await window.__framework.invoke('sql|select', {
      db,
      query: 'SELECT id, title, priority FROM messages ORDER BY id',
      values: [],
    });
    return rows.map((row) => Object.fromEntries(columns.map((name, i) => [name, row[i]])));
  });
}

/** The visible text of the main window's main area, white space runs as one blank. */
export const mainText = (page) =>
  page.evaluate(() => (document.querySelector('main')?.textContent ?? '').replace(/\s+/g, ' '));

/**
 * Shows the main window again; a hidden window draws nothing, so its list is read once shown.
 */
export async function showMainWindow(app) {
  assert.equal((await app.invoke('main', 'window|show')).ok, true);
  await waitFor(
    async () => (await app.invoke('main', 'window|is_visible', { label: 'main' })).value === true,
    { what: 'the main window shown' },
  );
}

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

/** The texts of the header's connection badges, e.g. "Connected" and "live". */
export const headerBadges = (page) =>
  page.$$eval('#root > div > header span:not([aria-hidden])', (spans) =>
    spans.map((s) => s.textContent),
  );

/** The feed's rows in the order listed: { id, title }; a row's first clipped line is its title. */
export const listedRows = (page) =>
  page.$$eval('li[data-row-id]', (rows) =>
    rows.map((row) => ({
      id: Number(row.dataset.rowId),
      title: row.querySelector('span.truncate')?.textContent,
    })),
  );

/**
 * Waits until `read()` gives `expected`; once the wait runs out, asserts the last value read, so
 * a failure shows what was there instead.
 */
export async function waitForValue(read, expected, { what, timeout } = {}) {
  let last;
  let readFailed = false;
  try {
    await waitFor(
      async () => {
        readFailed = true;
        last = await read();
        readFailed = false;
        return isDeepStrictEqual(last, expected);
      },
      { what, timeout },
    );
  } catch (error) {
    // A read that throws is the failure to report, not a mismatch with an older value.
    if (readFailed) throw error;
    assert.deepEqual(last, expected, what);
  }
}
