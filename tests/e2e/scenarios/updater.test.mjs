import assert from 'node:assert/strict';
import { existsSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { binary, launchApp, makeDirs, waitFor } from '../harness.mjs';
import { readUpdateFixture, startUpdateServer } from '../update-server.mjs';

const aboutScript = join(dirname(fileURLToPath(import.meta.url)), '../out/probes/about/about.js');

const textOf = (page, selector) =>
  page.$eval(selector, (element) => element.textContent.replace(/\s+/g, ' ').trim());

async function clickButton(page, name) {
  const clicked = await page.evaluate((label) => {
    const button = [...document.querySelectorAll('#about-probe button')].find(
      (b) => b.textContent.trim() === label,
    );
    button?.click();
    return Boolean(button);
  }, name);
  assert.ok(clicked, `no button "${name}"`);
}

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
      version: '0.3.23',
      notes: 'Faster start.\nFewer surprises.',
    });
    app = await launchApp({
      dirs,
      program: fixture.binary,
      env: { APPIMAGE: installed, APPDIR: dirname(fixture.binary), OMBRIX_E2E_MARKER: marker },
    });
    main = await app.page('main');
    await main.evaluate(readFileSync(aboutScript, 'utf8'));
    await main.waitForSelector('#about-probe button');
  });
  after(async () => {
    await app?.close();
    await server?.stop();
  });

  it('shows the build and the release on offer with its notes', async () => {
    assert.match(
      await textOf(main, '#about-probe p'),
      /^Version \d+\.\d+\.\d+\S* · commit [0-9a-f]{7}(-dirty)? · built .+$/,
    );
    await clickButton(main, 'Check for updates');
    await main.waitForFunction(() =>
      document.querySelector('#about-probe')?.textContent.includes('Version 0.3.23 is available.'),
    );
    assert.equal(await textOf(main, '#about-probe pre'), 'Faster start. Fewer surprises.');
    assert.deepEqual(server.requests, ['/latest.json']);
  });

  it('installs it, ends with 0, and the new version starts once the program is gone', async () => {
    let startedBeforeExit = null;
    app.proc.once('exit', () => {
      startedBeforeExit = existsSync(marker);
    });
    await clickButton(main, 'Install and restart');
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
