// Starts the built program in the current desktop session with its own folders and DevTools
// port, and attaches puppeteer-core to its two pages. Every console error, uncaught exception and
// security report of either page is recorded; `close()` fails the test when there were any.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, existsSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
export const binary = process.env.OMBRIX_BIN ?? join(here, '../../build/ombrix');

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

export async function waitFor(check, { timeout = 10000, interval = 50, what = 'condition' } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(interval);
  }
}

/** Folders for one program instance; reuse them to start the program again on the same data. */
export function makeDirs() {
  const root = mkdtempSync(join(tmpdir(), 'ombrix-e2e-'));
  const dirs = {
    root,
    home: join(root, 'home'),
    config: join(root, 'config'),
    data: join(root, 'data'),
    cache: join(root, 'cache'),
    runtime: join(root, 'run'),
    downloads: join(root, 'home', 'Downloads'),
    openLog: join(root, 'opened.log'),
  };
  for (const d of [dirs.home, dirs.config, dirs.data, dirs.cache, dirs.runtime, dirs.downloads])
    mkdirSync(d, { recursive: true, mode: 0o700 });
  return dirs;
}

export function programEnv(dirs, extra = {}) {
  return {
    ...process.env,
    HOME: dirs.home,
    XDG_CONFIG_HOME: dirs.config,
    XDG_DATA_HOME: dirs.data,
    XDG_CACHE_HOME: dirs.cache,
    XDG_RUNTIME_DIR: dirs.runtime,
    XDG_DOWNLOAD_DIR: dirs.downloads,
    PATH: `${join(here, 'bin')}:${process.env.PATH}`,
    OMBRIX_OPEN_LOG: dirs.openLog,
    QTWEBENGINE_DISABLE_SANDBOX: '1',
    BROWSER: '',
    ...extra,
  };
}

/** Runs the program to its end (for a second start); resolves with its exit code. */
export function runToExit(dirs, { args = [], env = {}, timeout = 20000 } = {}) {
  return new Promise((resolve, reject) => {
    const proc = spawn(binary, args, { env: programEnv(dirs, env), stdio: 'ignore' });
    const timer = setTimeout(() => {
      proc.kill('SIGKILL');
      reject(new Error('program did not exit'));
    }, timeout);
    proc.on('exit', (code) => {
      clearTimeout(timer);
      resolve(code);
    });
  });
}

function recordErrors(session, label, errors) {
  session.on('Runtime.consoleAPICalled', (e) => {
    if (e.type === 'error' || e.type === 'assert')
      errors.push({ label, text: e.args.map((a) => a.value ?? a.description ?? '').join(' ') });
  });
  session.on('Runtime.exceptionThrown', (e) => {
    const d = e.exceptionDetails;
    errors.push({ label, text: d.exception?.description ?? d.text });
  });
  session.on('Log.entryAdded', ({ entry }) => {
    if (entry.level === 'error') errors.push({ label, text: entry.text, source: entry.source });
  });
}

/**
 * Starts the program and attaches to its pages. With `processGroup`, the program leads a process
 * group of its own (with its web engine processes), as in a desktop session, so that a test can
 * signal the whole group.
 */
export async function launchApp({
  dirs = makeDirs(),
  args = [],
  env = {},
  keepDirs = false,
  binaryPath = binary,
  processGroup = false,
} = {}) {
  const port = await freePort();
  const stderr = [];
  const spawnedAt = performance.timeOrigin + performance.now();
  const proc = spawn(binaryPath, args, {
    env: programEnv(dirs, { QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`, ...env }),
    stdio: ['ignore', 'ignore', 'pipe'],
    detached: processGroup,
  });
  proc.stderr.on('data', (chunk) => stderr.push(chunk.toString()));
  const exited = new Promise((resolve) =>
    proc.on('exit', (code, signal) => resolve({ code, signal })),
  );

  const browser = await waitFor(
    () =>
      puppeteer
        .connect({ browserURL: `http://127.0.0.1:${port}`, defaultViewport: null })
        .catch(() => null),
    { timeout: 20000, what: 'the DevTools port' },
  );

  const errors = [];
  const pages = new Map();
  const sessions = [];
  // A window whose renderer died gets a fresh page, a new target: the newest one of a label wins.
  const attach = async (target) => {
    if (target.type() !== 'page' || !target.url().startsWith('ombrix:')) return;
    const label = target.url().includes('#/toast') ? 'toast' : 'main';
    if (pages.has(label) && !pages.get(label).isClosed()) return;
    const session = await target.createCDPSession();
    sessions.push(session);
    recordErrors(session, label, errors);
    await session.send('Runtime.enable');
    await session.send('Log.enable');
    pages.set(label, await target.page());
  };
  browser.on('targetcreated', (t) => attach(t).catch(() => {}));
  browser.on('targetchanged', (t) => attach(t).catch(() => {}));
  for (const t of browser.targets()) await attach(t).catch(() => {});

  const app = {
    proc,
    /** Wall-clock milliseconds, with the fraction, just before the process was started. */
    spawnedAt,
    dirs,
    port,
    browser,
    errors,
    stderr,
    exited,
    async page(label) {
      try {
        const page = await waitFor(
          () => {
            const known = pages.get(label);
            return known && !known.isClosed() ? known : null;
          },
          { what: `the ${label} page` },
        );
        await waitFor(() => page.evaluate(() => document.readyState === 'complete'), {
          what: `the ${label} page to load`,
        });
        return page;
      } catch (error) {
        // What the program said tells a crashed or reloaded page from a slow one.
        const said = stderr.join('').split('\n').slice(-30).join('\n');
        throw new Error(`${error.message}; the program's last lines:\n${said}`);
      }
    },
    /** Calls a host command from a page; resolves {ok, value} or {ok: false, error}. */
    async invoke(label, command, argsObj = {}) {
      const page = await app.page(label);
      return page.evaluate(
        (c, a) =>
          window.__framework.invoke(c, a).then(
            (value) => ({ ok: true, value }),
            (error) => ({ ok: false, error }),
          ),
        command,
        argsObj,
      );
    },
    /** This instance's X11 windows with the given title. */
    xWindow(title) {
      return xWindow(title, proc.pid);
    },
    openedUrls() {
      return existsSync(dirs.openLog)
        ? readFileSync(dirs.openLog, 'utf8').split('\n').filter(Boolean)
        : [];
    },
    async waitForExit(timeout = 10000) {
      let timer;
      const expired = new Promise((resolve) => {
        timer = setTimeout(() => resolve(null), timeout);
      });
      // The timer goes with the answer, so it keeps no test file alive after an early exit.
      try {
        return await Promise.race([exited, expired]);
      } finally {
        clearTimeout(timer);
      }
    },
    /** Ends the program and fails when either page reported an error. */
    async close({ allowErrors = false } = {}) {
      browser.disconnect();
      if (proc.exitCode === null && proc.signalCode === null) {
        proc.kill('SIGTERM');
        const ended = await app.waitForExit(5000);
        if (!ended) proc.kill('SIGKILL');
      }
      if (!keepDirs) rmSync(dirs.root, { recursive: true, force: true });
      if (!allowErrors && errors.length)
        throw new Error(`page errors:\n${errors.map((e) => `[${e.label}] ${e.text}`).join('\n')}`);
    },
  };
  await app.page('main');
  await app.page('toast');
  return app;
}

/** The program's settings file in one instance's folders, and the settings stored there. */
export const settingsFile = (dirs) => join(dirs.config, 'net.ombrix.app', 'settings.json');
export const storedConfig = (dirs) => JSON.parse(readFileSync(settingsFile(dirs), 'utf8')).config;

const messageStatements = join(here, '../../page/store/messageStatements.json');

/** Writes messages into the program's database as it stores them, through its SQL service. */
async function storeMessages(app, messages) {
  const statements = JSON.parse(readFileSync(messageStatements, 'utf8'));
  const opened = await app.invoke('main', 'sql|load', { db: 'sqlite:ombrix.sqlite' });
  if (!opened.ok) throw new Error(`the database did not open: ${opened.error}`);
  const schema = statements.schema.map((query) => ({ query, values: [] }));
  const rows = messages.map((m) => ({
    query: statements.insert,
    values: [m.id, m.appid, m.title, m.message, m.priority, m.date, null],
  }));
  const done = await app.invoke('main', 'sql|batch', {
    db: opened.value,
    statements: [...schema, ...rows],
  });
  if (!done.ok) throw new Error(`the messages were not stored: ${done.error}`);
}

/** The settings file holding `config` and nothing else. */
export function writeConfig(dirs, config) {
  mkdirSync(dirname(settingsFile(dirs)), { recursive: true });
  writeFileSync(settingsFile(dirs), JSON.stringify({ config }));
}

/**
 * Folders of a program set up for `gotify`: the server and `config` in the settings, the token
 * in the keyring, and `storedMessages` already in its database.
 */
export async function configuredDirs(gotify, { config = {}, storedMessages = [] } = {}) {
  const dirs = makeDirs();
  writeConfig(dirs, { gotifyUrl: gotify.url, ...config });
  const first = await launchApp({ dirs, keepDirs: true });
  try {
    const stored = await first.invoke('main', 'credentials|write', { secret: gotify.token });
    if (!stored.ok) throw new Error(`the token was not stored: ${stored.error}`);
    if (storedMessages.length > 0) await storeMessages(first, storedMessages);
  } finally {
    await first.close();
  }
  return dirs;
}

/** The X11 windows of one program instance with an exact title, with their properties. */
export async function xWindow(title, pid) {
  const { execFileSync } = await import('node:child_process');
  const byPid = pid === undefined ? [] : ['--pid', String(pid)];
  let ids = [];
  try {
    ids = execFileSync('xdotool', ['search', '--all', ...byPid, '--name', `^${title}$`], {
      encoding: 'utf8',
    })
      .split('\n')
      .filter(Boolean);
  } catch {
    // xdotool exits 1 when nothing matches.
  }
  // A window may go between the search and the look at it. Qt also names its hidden
  // client-leader window; real windows carry size hints.
  const propsOf = (id) => {
    try {
      return execFileSync('xprop', ['-id', id], { encoding: 'utf8', stdio: 'pipe' });
    } catch {
      return '';
    }
  };
  return ids
    .map((id) => ({ id, props: propsOf(id) }))
    .filter((w) => w.props.includes('WM_NORMAL_HINTS'));
}
