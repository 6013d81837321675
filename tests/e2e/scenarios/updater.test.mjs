import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  existsSync,
  mkdirSync,
  readFileSync,
  readdirSync,
  readlinkSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';
import puppeteer from 'puppeteer-core';
import { binary, launchApp, makeDirs, waitFor } from '../harness.mjs';
import { click, pageText, tab } from '../page-actions.mjs';
import { readUpdateFixture, startUpdateServer } from '../update-server.mjs';

const { version } = JSON.parse(readFileSync(new URL('../../../package.json', import.meta.url)));
const [major, minor, patch] = version.split(/[.-]/).map(Number);
const newer = `${major}.${minor}.${patch + 1}`;

// The test build of the program, running as an AppImage: its updater asks the loopback server,
// trusts only the build's test authority and installs only packages signed with its test key.
describe('the About tab updates the program from a signed release', () => {
  const fixture = readUpdateFixture(dirname(binary));
  const dirs = makeDirs();
  const installed = join(dirs.root, 'Ombrix.AppImage');
  const marker = join(dirs.root, 'new-version-started');
  let server;
  let app;
  let main;
  before(async () => {
    writeFileSync(installed, 'the running version', { mode: 0o755 });
    server = await startUpdateServer(fixture, {
      version: newer,
      notes: 'Faster start.\nFewer surprises.',
    });
    app = await launchApp({
      dirs,
      binaryPath: fixture.binary,
      env: { APPIMAGE: installed, APPDIR: dirname(fixture.binary), OMBRIX_E2E_MARKER: marker },
    });
    main = await app.page('main');
    // With nothing configured the settings open by themselves.
    await tab(main, 'About');
  });
  after(async () => {
    await app?.close();
    await server?.stop();
  });

  it('shows the build and the release on offer with its notes', async () => {
    const text = await pageText(main);
    const build = new RegExp(`Version ${version.replace(/\./g, '\\.')} · commit [0-9a-f]{7}`);
    assert.match(text, build);
    await click(main, 'Check for updates');
    await waitFor(async () => (await pageText(main)).includes(`Version ${newer} is available.`), {
      what: 'the release on offer',
    });
    assert.equal(
      await main.$eval('pre', (notes) => notes.textContent),
      'Faster start.\nFewer surprises.',
    );
    assert.deepEqual(server.requests, ['/latest.json']);
  });

  it('installs it, ends with 0, and the new version starts once the program is gone', async () => {
    let startedBeforeExit = null;
    app.proc.once('exit', () => {
      startedBeforeExit = existsSync(marker);
    });
    // The program may end before the click's mouse-up is acknowledged.
    await click(main, 'Install and restart').catch((error) => {
      if (!/Target closed/.test(error.message)) throw error;
    });
    const ended = await app.waitForExit(30000);
    assert.deepEqual(ended, { code: 0, signal: null });
    assert.equal(startedBeforeExit, false);
    await waitFor(() => existsSync(marker), { what: 'the new version to start', timeout: 10000 });
    assert.match(readFileSync(marker, 'utf8'), /^started \d+\n$/);
    assert.deepEqual(readFileSync(installed), readFileSync(fixture.package));
    assert.equal(statSync(installed).mode & 0o777, 0o755);
    assert.deepEqual(server.requests, ['/latest.json', '/Ombrix.AppImage']);
  });
});

/** The processes running `program`, by their executable. */
function processesOf(program) {
  return readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .filter((pid) => {
      try {
        return readlinkSync(`/proc/${pid}/exe`) === program;
      } catch {
        return false; // gone, or not ours to look at
      }
    })
    .map(Number);
}

/** The host's version as a program on the DevTools `port` reports it. */
async function versionOnPort(port) {
  const browser = await puppeteer.connect({
    browserURL: `http://127.0.0.1:${port}`,
    defaultViewport: null,
  });
  try {
    const target = await browser.waitForTarget((t) => t.url().startsWith('ombrix:'));
    const page = await target.page();
    await page.waitForFunction(() => document.readyState === 'complete');
    return await page.evaluate(() => window.__framework.invoke('app|version', {}));
  } finally {
    browser.disconnect();
  }
}

// The test program installed from its Debian package into a root of its own with a database of its
// own (dpkg --root), where the libraries it needs are not installed: dpkg is not to check them. The
// update it is offered is the same program packaged one version later; pkexec is a stand-in that
// runs dpkg as this user, who owns the root.
describe('an installed Debian package updates itself from a signed release', () => {
  const fixture = readUpdateFixture(dirname(binary));
  const root = fixture.dpkgRoot;
  const installed = join(root, 'usr/bin/ombrix');
  const dpkgQuery = (...args) =>
    execFileSync('dpkg-query', [`--admindir=${root}/var/lib/dpkg`, ...args], { encoding: 'utf8' });
  const fakePkexec = fileURLToPath(new URL('../updater/bin', import.meta.url));
  let server;
  let app;
  let main;
  before(async () => {
    rmSync(root, { recursive: true, force: true });
    for (const dir of ['info', 'updates'])
      mkdirSync(join(root, 'var/lib/dpkg', dir), { recursive: true });
    writeFileSync(join(root, 'var/lib/dpkg/status'), '');
    execFileSync('dpkg', [`--root=${root}`, '--force-depends', '-i', fixture.debianInstalled], {
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    assert.equal(dpkgQuery('-W', '-f=${Version}', 'ombrix'), version);
    server = await startUpdateServer(fixture, { version: newer, debian: true });
    app = await launchApp({
      binaryPath: installed,
      env: { PATH: `${fakePkexec}:${process.env.PATH}` },
    });
    main = await app.page('main');
    await tab(main, 'About');
  });
  after(async () => {
    // The new version runs on the folders that the first one's close removes.
    for (const pid of processesOf(installed)) process.kill(pid, 'SIGTERM');
    await waitFor(() => processesOf(installed).length === 0, { what: 'the new version to end' });
    await app?.close();
    await server?.stop();
  });

  it('installs the package, ends with 0, and the new version runs from the same place', async () => {
    assert.equal(fixture.debianUpdateVersion, newer);
    await click(main, 'Check for updates');
    await waitFor(async () => (await pageText(main)).includes(`Version ${newer} is available.`), {
      what: 'the release on offer',
    });
    await click(main, 'Install and restart').catch((error) => {
      if (!/Target closed/.test(error.message)) throw error;
    });
    const ended = await app.waitForExit(60000);
    assert.deepEqual(ended, { code: 0, signal: null });
    assert.deepEqual(server.requests, ['/latest.json', '/ombrix_amd64.deb']);

    // Every file of the package as the new version has it.
    assert.equal(dpkgQuery('-W', '-f=${Version}', 'ombrix'), newer);
    assert.equal(
      execFileSync('dpkg', [`--root=${root}`, '--verify', 'ombrix'], { encoding: 'utf8' }),
      '',
    );
    assert.ok(dpkgQuery('-L', 'ombrix').split('\n').includes('/usr/bin/ombrix'));

    // The relaunched program inherits the session and the DevTools port of the one it replaced.
    const reported = await waitFor(() => versionOnPort(app.port).catch(() => null), {
      what: 'the new version on the DevTools port',
      timeout: 30000,
    });
    assert.equal(reported, newer);
    assert.equal(processesOf(installed).length, 1);
  });
});
