import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeGotify } from '../fake-gotify.mjs';
import { configuredDirs, launchApp, storedConfig } from '../harness.mjs';

// A logout or shutdown ends the program with SIGTERM: it quits as through its own Quit.
describe('a quit signal', () => {
  let gotify;
  let app;
  before(async () => {
    gotify = await startFakeGotify();
    app = await launchApp({ dirs: await configuredDirs(gotify) });
  });
  after(async () => {
    await app?.close();
    await gotify?.stop();
  });

  it('during a settings write leaves the new file on disk and ends with 0', async () => {
    const config = { ...storedConfig(app.dirs), notificationsPaused: true };
    const main = await app.page('main');
    // The write is asked for and not waited for: the signal comes while it is on its way.
    await main.evaluate((value) => {
      const path = 'settings.json';
      void window.__framework.invoke('store|set', { path, key: 'config', value });
      void window.__framework.invoke('store|save', { path });
    }, config);
    app.proc.kill('SIGTERM');
    assert.deepEqual(await app.waitForExit(10000), { code: 0, signal: null });
    assert.deepEqual(storedConfig(app.dirs), config);
  });
});
