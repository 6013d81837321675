import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeGotify } from '../fake-gotify.mjs';
import { configuredDirs, launchApp, waitFor } from '../harness.mjs';
import { storedMessages } from '../program-data.mjs';

const ids = (rows) => rows.map((row) => row.id);

describe('a stream frame over the size limit', () => {
  let gotify;
  let app;
  before(async () => {
    gotify = await startFakeGotify();
    app = await launchApp({ dirs: await configuredDirs(gotify) });
    await app.page('main');
    await waitFor(() => gotify.openStreams() === 1, { what: 'the stream' });
  });
  after(async () => {
    await app?.close();
    await gotify?.stop();
  });

  it('closes the stream with 1009; the reconnect catches the message up over HTTP', async () => {
    const opened = gotify.streamsOpened();
    const huge = gotify.pushMessage({
      title: 'Huge',
      message: 'x'.repeat(2 * 1024 * 1024),
      priority: 3,
    });
    await waitFor(() => gotify.streamsOpened() > opened, {
      what: 'the stream opened again',
      timeout: 20000,
    });
    await waitFor(async () => ids(await storedMessages(app)).includes(huge.id), {
      what: 'the huge message stored from the catch-up',
      timeout: 20000,
    });
    assert.equal(app.proc.exitCode, null, 'the program still runs');
    // The page warns of a close with 1009 alone. (The server may see the end as 1006: the host
    // closes with the rest of the frame unread, and the kernel may then reset the connection.)
    const warnings = app.stderr
      .join('')
      .split('\n')
      .filter((line) => line.includes('[stream]') && line.includes('size limit'));
    assert.equal(warnings.length, 1, warnings.join('\n'));

    const next = gotify.pushMessage({ title: 'After it', message: 'small', priority: 3 });
    await waitFor(async () => ids(await storedMessages(app)).includes(next.id), {
      what: 'the next message, by the stream',
      timeout: 20000,
    });
    assert.equal(gotify.streamsOpened(), opened + 1, 'no further reconnect');
  });
});
