import assert from 'node:assert/strict';
import { existsSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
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
