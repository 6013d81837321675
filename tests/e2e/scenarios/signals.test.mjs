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

// A logout signals every process of the session at once: the web engine's renderer ends beside
// the host, which is quitting and neither loads the pages again nor reports a crash.
describe('a quit signal to the whole process group', () => {
  let gotify;
  let app;
  before(async () => {
    gotify = await startFakeGotify();
    app = await launchApp({ dirs: await configuredDirs(gotify), processGroup: true });
  });
  after(async () => {
    await app?.close();
    await gotify?.stop();
  });

  it('ends with 0, loading no page again and reporting no crash', async () => {
    await app.page('main');
    const pagesMade = [];
    app.browser.on('targetcreated', (target) => pagesMade.push(target.url()));
    process.kill(-app.proc.pid, 'SIGTERM');
    assert.deepEqual(await app.waitForExit(10000), { code: 0, signal: null });
    assert.deepEqual(pagesMade, []);
    assert.doesNotMatch(app.stderr.join(''), /crashed|stays as it is|without its bridge/);
  });
});
