// What the benchmarks of the live road share: the builds compared, a fresh program on a fake
// server with native notifications on, its main window shown with or without the focus or hidden,
// messages POSTed on a schedule, and each message matched to its Notify call at the mock daemon.
import { rmSync } from 'node:fs';
import { activate, startFocusHolder } from '../tests/e2e/desktop.mjs';
import { preciseNow, startFakeGotify } from '../tests/e2e/fake-gotify.mjs';
import {
  configuredDirs,
  launchApp,
  makeDirs,
  sleep,
  waitFor,
  writeConfig,
} from '../tests/e2e/harness.mjs';
import { hideMainWindow } from '../tests/e2e/program-data.mjs';

/** The builds measured, alternated run by run: [name, binary], the baseline first. */
export function builds() {
  const list = [['now', process.env.OMBRIX_BIN]];
  if (process.env.BENCH_BASELINE) list.unshift(['baseline', process.env.BENCH_BASELINE]);
  return list;
}

export const progress = (text) => process.stderr.write(`  ${text}\n`);

/**
 * Puts the client token into the session's keyring once: every later start, in fresh folders
 * and against any fake server (they all take the same token), finds it there.
 */
export async function storeToken() {
  const gotify = await startFakeGotify();
  const dirs = await configuredDirs(gotify);
  rmSync(dirs.root, { recursive: true, force: true });
  await gotify.stop();
}

/** A fake server holding `seed` messages, which the program's connect fetches (no notifications). */
export async function seededServer(seed) {
  const gotify = await startFakeGotify();
  for (let i = 0; i < seed; i += 1)
    gotify.pushMessage({ title: `Seed ${i}`, message: 'already there', priority: 5 });
  return gotify;
}

/** Folders of a program set up for `gotify`, with native notifications. */
export function programDirs(gotify) {
  const dirs = makeDirs();
  writeConfig(dirs, { gotifyUrl: gotify.url, useNativeNotifications: true });
  return dirs;
}

/**
 * Starts a build against `gotify`, in `dirs` (kept) or else fresh folders; resolves once its
 * stream is open, with the launch to that opening in ms.
 */
export async function startProgram(binaryPath, gotify, dirs = null) {
  const opened = gotify.streamsOpened();
  const app = await launchApp({
    dirs: dirs ?? programDirs(gotify),
    keepDirs: dirs !== null,
    binaryPath,
  });
  await waitFor(() => gotify.streamsOpened() > opened, { timeout: 30000, what: 'the stream' });
  return { app, toStreamMs: gotify.streamOpenTimes[opened] - app.spawnedAt };
}

const mainFocused = async (app) =>
  (await app.invoke('main', 'window|is_focused', { label: 'main' })).value;

/**
 * The main window on screen while another window has the focus (with the focus, a message is
 * marked read and never notifies), on screen with the focus (`focused`), or hidden as in the
 * tray. Resolves with a function that undoes what this set up.
 */
export async function placeMainWindow(app, shown, { focused = false } = {}) {
  if (!shown) {
    await hideMainWindow(app);
    return async () => {};
  }
  if (focused) {
    const [main] = await app.xWindow('Ombrix');
    activate(main.id);
    await waitFor(() => mainFocused(app), { what: 'the main window focused' });
    return async () => {};
  }
  const holder = await startFocusHolder('300x100+1290+890');
  await waitFor(async () => (await mainFocused(app)) === false, {
    what: 'the main window without the focus',
  });
  return async () => holder.stop();
}

/**
 * POSTs `count` messages at `perSecond`, each sent when due whether or not the ones before were
 * answered; resolves with { title, id, at } of each, `at` just before its POST.
 */
export async function postAtRate(gotify, { count, perSecond, label }) {
  const posted = [];
  const answers = [];
  const start = preciseNow();
  const dueAt = (i) => start + (i * 1000) / perSecond;
  while (posted.length < count) {
    while (posted.length < count && preciseNow() >= dueAt(posted.length)) {
      const message = { title: `${label} ${posted.length}`, at: preciseNow() };
      posted.push(message);
      answers.push(
        gotify.post({ title: message.title, message: 'bench', priority: 5 }).then((sent) => {
          message.id = sent.id;
        }),
      );
    }
    if (posted.length < count) await sleep(Math.max(1, dueAt(posted.length) - preciseNow()));
  }
  await Promise.all(answers);
  return posted;
}

/**
 * Waits (up to `timeout`) for the Notify call of every posted message among the daemon's calls
 * from index `from`, and reports what arrived: the POST -> Notify time of each message notified,
 * the last call's time, how many were notified more than once or never, and whether the calls
 * came in the order the server sent the messages: by id, as POSTs in flight together may reach
 * it in another order than they left.
 */
export async function notifications(daemon, posted, { from, timeout = 30000 }) {
  const titles = new Set(posted.map((p) => p.title));
  const ours = () => daemon.calls.slice(from).filter((c) => titles.has(c.summary));
  const done = () => new Set(ours().map((c) => c.summary)).size === titles.size;
  await waitFor(done, { timeout, interval: 5, what: 'every notification' }).catch(() => {});
  await sleep(200); // a late second copy of one would show now
  const calls = ours();
  const first = new Map();
  for (const call of calls) if (!first.has(call.summary)) first.set(call.summary, call);
  const order = [...first.keys()];
  const arrived = posted.filter((p) => first.has(p.title));
  const sent = [...arrived].sort((a, b) => a.id - b.id);
  return {
    latencies: arrived.map((p) => first.get(p.title).at - p.at),
    lastAt: Math.max(...calls.map((c) => c.at)),
    notified: first.size,
    repeated: calls.length - first.size,
    inOrder: order.every((title, i) => title === sent[i].title),
  };
}

/**
 * Runs `measure(app, gotify)` on a build started on a fresh server whose feed holds `seed`
 * messages, with its main window placed (see placeMainWindow) and 3 s given to settle.
 */
export async function withProgram(binaryPath, { shown, focused = false, seed }, measure) {
  const gotify = await seededServer(seed);
  const { app } = await startProgram(binaryPath, gotify);
  try {
    const restore = await placeMainWindow(app, shown, { focused });
    try {
      await sleep(3000);
      return await measure(app, gotify);
    } finally {
      await restore();
    }
  } finally {
    await app.close({ allowErrors: true });
    await gotify.stop();
  }
}
