import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startFakeGotify } from '../fake-gotify.mjs';
import { binary, configuredDirs, launchApp, waitFor } from '../harness.mjs';
import { startNotificationDaemon } from '../notification-daemon.mjs';
import { hideMainWindow } from '../program-data.mjs';

const { version } = JSON.parse(readFileSync(new URL('../../../package.json', import.meta.url)));
// Made by the host tests (`make test`) or by `make package`.
const deb = join(dirname(binary), `ombrix_${version}_amd64.deb`);
const desktopId = 'net.ombrix.app';

/** One key of the desktop entry's main group. */
const entryKey = (entry, key) => new RegExp(`^${key}=(.*)$`, 'm').exec(entry)?.[1];

// The program as the package installs it, unpacked rather than installed: the desktop finds its
// windows and notifications by the names the package's desktop entry gives.
describe('the packaged program names itself as its desktop entry does', () => {
  const unpacked = mkdtempSync(join(tmpdir(), 'ombrix-deb-'));
  let gotify;
  let daemon;
  let app;
  let entry;
  before(async () => {
    assert.ok(existsSync(deb), `no package at ${deb}: run make package`);
    execFileSync('dpkg-deb', ['-x', deb, unpacked]);
    entry = readFileSync(join(unpacked, `usr/share/applications/${desktopId}.desktop`), 'utf8');
    gotify = await startFakeGotify();
    daemon = await startNotificationDaemon();
    const dirs = await configuredDirs(gotify, { config: { useNativeNotifications: true } });
    app = await launchApp({ dirs, binaryPath: join(unpacked, 'usr/bin/ombrix') });
  });
  after(async () => {
    await app?.close();
    await daemon?.stop();
    await gotify?.stop();
    rmSync(unpacked, { recursive: true, force: true });
  });

  it("gives its main window the entry's window class", async () => {
    const [main] = await waitFor(
      async () => {
        const found = await app.xWindow('Ombrix');
        return found.length > 0 ? found : null;
      },
      { what: 'the main window' },
    );
    const wmClass = /^WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"$/m.exec(main.props);
    assert.ok(wmClass, main.props);
    assert.equal(wmClass[2], entryKey(entry, 'StartupWMClass'));
  });

  it('sends its notifications with its desktop entry and icon', async () => {
    await hideMainWindow(app);
    await gotify.post({ title: 'Backup done', message: 'in 4 minutes', priority: 5 });
    const [call] = await daemon.waitForCalls(1);
    assert.equal(call.summary, 'Backup done');
    assert.equal(call.hints['desktop-entry'], desktopId);
    assert.equal(call.appIcon, entryKey(entry, 'Icon'));
  });
});
