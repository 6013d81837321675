import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { startFakeGotify } from '../fake-gotify.mjs';
import { launchApp, waitFor } from '../harness.mjs';

const probeScript = join(dirname(fileURLToPath(import.meta.url)), '../out/probes/gotify/gotify.js');

describe('Gotify client through the real host', () => {
  let gotify;
  let app;
  let main;
  before(async () => {
    gotify = await startFakeGotify();
    app = await launchApp();
    main = await app.page('main');
    await main.evaluate(readFileSync(probeScript, 'utf8'));
  });
  after(async () => {
    await app?.close();
    await gotify?.stop();
  });

  it('reads the version, the messages and the applications', async () => {
    gotify.pushMessage({ title: 'Disk', message: 'almost full', priority: 8 });
    const result = await main.evaluate(
      async (url, token) => {
        const client = window.__gotifyProbe.createGotifyClient({ baseUrl: url, token });
        const [version, messages, applications] = await Promise.all([
          client.ping(),
          client.listMessages(50),
          client.listApplications(),
        ]);
        return { version, messages, applications };
      },
      gotify.url,
      gotify.token,
    );
    assert.equal(typeof result.version.version, 'string');
    assert.equal(result.messages[0].title, 'Disk');
    assert.equal(result.messages[0].priority, 8);
    assert.ok(result.applications.length > 0);
    for (const application of result.applications)
      assert.ok(
        application.image === '' || application.image.startsWith(gotify.url),
        application.image,
      );
  });

  it('turns a refused token into an auth error', async () => {
    const error = await main.evaluate(
      (url) =>
        window.__gotifyProbe
          .createGotifyClient({ baseUrl: url, token: 'wrong-token' })
          .listMessages(5)
          .then(
            () => null,
            (e) => ({ kind: e.kind, message: e.message }),
          ),
      gotify.url,
    );
    assert.equal(error?.kind, 'auth-error');
  });

  it('receives a live message from the stream as soon as it is sent', async () => {
    await main.evaluate(
      (url, token) => {
        window.__received = [];
        window.__states = [];
        window.__stream = window.__gotifyProbe.openGotifyStream({
          baseUrl: url,
          token,
          onMessage: (m) => window.__received.push({ message: m, at: Date.now() }),
          onState: (s) => window.__states.push(s),
        });
      },
      gotify.url,
      gotify.token,
    );
    await waitFor(() => main.evaluate(() => window.__states.includes('open')), {
      what: 'the stream to open',
    });
    const sentAt = Date.now();
    const sent = gotify.pushMessage({ title: 'Live', message: 'now', priority: 5 });
    const [arrived] = await waitFor(
      () => main.evaluate(() => (window.__received.length ? window.__received : null)),
      { what: 'the live message' },
    );
    assert.equal(arrived.message.id, sent.id);
    assert.equal(arrived.message.title, 'Live');
    console.log(`# live message reached the page ${arrived.at - sentAt} ms after it was sent`);
    await main.evaluate(() => window.__stream.close());
  });

  it('brings an application icon from the server as a data URL through the host cache', async () => {
    const result = await main.evaluate(
      async (url, token) => {
        const client = window.__gotifyProbe.createGotifyClient({ baseUrl: url, token });
        const [app] = await client.listApplications();
        const call = (trustedHost) =>
          window.__framework.invoke('get_cached_icon', { url: app.image, trustedHost }).then(
            (value) => ({ ok: true, value }),
            (error) => ({ ok: false, error }),
          );
        return { trusted: await call(new URL(url).host), untrusted: await call(null) };
      },
      gotify.url,
      gotify.token,
    );
    assert.equal(result.trusted.ok, true, result.trusted.error);
    assert.match(result.trusted.value, /^data:image\/png;base64,iVBORw0KGgo/);
    // A loopback server is trusted only when the page names it.
    assert.deepEqual(result.untrusted, { ok: false, error: 'blocked host: 127.0.0.1' });
  });
});
