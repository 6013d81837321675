import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, describe, it } from 'node:test';
import { launchApp, runToExit, waitFor, sleep, xWindow } from '../harness.mjs';

describe('start-up, windows and page policy', () => {
  let app;
  before(async () => {
    app = await launchApp();
  });
  after(async () => {
    await app?.close();
  });

  it('creates both windows with the manifest properties', async () => {
    assert.deepEqual((await app.invoke('main', 'window|inner_size')).value, {
      width: 1100,
      height: 720,
    });
    assert.equal((await app.invoke('main', 'window|title')).value, 'Ombrix');
    assert.equal((await app.invoke('main', 'window|is_visible')).value, true);
    assert.equal((await app.invoke('main', 'window|is_decorated')).value, true);

    assert.equal((await app.invoke('toast', 'window|title')).value, 'Ombrix notification');
    assert.equal((await app.invoke('toast', 'window|is_visible')).value, false);
    assert.equal((await app.invoke('toast', 'window|is_decorated')).value, false);
    assert.equal((await app.invoke('toast', 'window|is_always_on_top')).value, true);
    assert.deepEqual((await app.invoke('toast', 'window|inner_size')).value, {
      width: 380,
      height: 200,
    });

    const [main] = await app.xWindow('Ombrix');
    assert.match(main.props, /program specified minimum size: 720 by 480/);
  });

  it('keeps the toast window out of the taskbar and above others when shown', async () => {
    assert.equal((await app.invoke('main', 'window|show', { label: 'toast' })).ok, true);
    const props = await waitFor(
      async () => {
        const [toast] = await app.xWindow('Ombrix notification');
        return toast && /_NET_WM_STATE_SKIP_TASKBAR/.test(toast.props) ? toast.props : null;
      },
      { what: 'the toast window state' },
    );
    assert.match(props, /_NET_WM_STATE_ABOVE/);
    assert.equal((await app.invoke('main', 'window|hide', { label: 'toast' })).ok, true);
  });

  it('mounts the main root in the main window and the toast root in the toast window', async () => {
    const main = await app.page('main');
    const toast = await app.page('toast');
    assert.equal(await main.evaluate(() => document.getElementById('root').dataset.window), 'main');
    assert.equal(
      await toast.evaluate(() => document.getElementById('root').dataset.window),
      'toast',
    );
  });

  it('offers the page a garbage collection at once', async () => {
    const main = await app.page('main');
    assert.equal(await main.evaluate(() => typeof globalThis.gc), 'function');
  });

  it("runs each window's own root code, not the other window's", async () => {
    const scriptsOf = async (label) => {
      const session = await (await app.page(label)).target().createCDPSession();
      const urls = new Set();
      session.on('Debugger.scriptParsed', ({ url }) => url.startsWith('ombrix:') && urls.add(url));
      await session.send('Debugger.enable');
      await session.send('Debugger.disable');
      await session.detach();
      return urls;
    };
    const main = await scriptsOf('main');
    const toast = await scriptsOf('toast');
    const onlyIn = (a, b) => [...a].filter((url) => !b.has(url));
    assert.ok(onlyIn(main, toast).length > 0, 'the main window runs code of its own');
    assert.ok(onlyIn(toast, main).length > 0, 'the toast window runs code of its own');
  });

  it('blocks an inline script and a script from another origin', async () => {
    let remoteRequests = 0;
    const server = createServer((_req, res) => {
      remoteRequests += 1;
      res.setHeader('content-type', 'text/javascript');
      res.end('window.__remoteRan = true;');
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const { port } = server.address();
    const main = await app.page('main');
    const before = app.errors.length;
    await main.evaluate((src) => {
      const inline = document.createElement('script');
      inline.textContent = 'window.__inlineRan = true;';
      document.body.appendChild(inline);
      const remote = document.createElement('script');
      remote.src = src;
      document.body.appendChild(remote);
    }, `http://127.0.0.1:${port}/evil.js`);
    await waitFor(() => app.errors.length >= before + 2, { what: 'two policy reports' });
    await sleep(200);
    assert.equal(await main.evaluate(() => window.__inlineRan ?? false), false);
    assert.equal(await main.evaluate(() => window.__remoteRan ?? false), false);
    assert.equal(remoteRequests, 0);
    const reports = app.errors.splice(before);
    assert.ok(
      reports.every((e) => /Content Security Policy/.test(e.text)),
      JSON.stringify(reports),
    );
    server.close();
  });

  it('refuses a service command outside the capability but not an own command', async () => {
    const refused = await app.invoke('main', 'window|set_focus');
    assert.equal(refused.ok, false);
    assert.match(refused.error, /not allowed/);
    const own = await app.invoke('main', 'dismiss_toast');
    assert.deepEqual(own, { ok: true, value: null });
  });

  it('sends _blank http links and mailto links to the opener and stays on the page', async () => {
    const main = await app.page('main');
    await main.evaluate(() => {
      window.__marker = 'still here';
      for (const [id, href, target] of [
        ['http-link', 'http://example.test/page', '_blank'],
        ['mail-link', 'mailto:someone@example.test', ''],
        ['plain-link', 'other.html', ''],
      ]) {
        const a = document.createElement('a');
        a.id = id;
        a.href = href;
        if (target) a.target = target;
        a.textContent = id;
        a.style.cssText = 'position:fixed;top:10px;left:10px;z-index:99999;padding:4px;';
        a.style.top = `${10 + 30 * document.querySelectorAll('a[id$="-link"]').length}px`;
        document.body.appendChild(a);
      }
    });
    await main.click('#http-link');
    await main.keyboard.down('Shift');
    await main.click('#mail-link');
    await main.keyboard.up('Shift');
    await waitFor(() => app.openedUrls().length >= 2, { what: 'the opener to be called twice' });
    assert.deepEqual(app.openedUrls().sort(), [
      'http://example.test/page',
      'mailto:someone@example.test',
    ]);

    await main.click('#plain-link');
    await sleep(500);
    assert.equal(await main.evaluate(() => window.__marker), 'still here');
    assert.equal(main.url(), 'ombrix://localhost/index.html');
  });

  it('lets a second start exit 0 without a second window', async () => {
    assert.equal(await runToExit(app.dirs), 0);
    await sleep(300);
    assert.equal((await xWindow('Ombrix')).length, 1);
    const pages = (await app.browser.pages()).length;
    assert.equal(pages, 2);
  });

  it('exits 0 on quit', async () => {
    const main = await app.page('main');
    main.evaluate(() => window.__framework.invoke('quit_app', {})).catch(() => {});
    const ended = await app.waitForExit(10000);
    assert.deepEqual(ended, { code: 0, signal: null });
  });
});
