import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeGotify } from '../fake-gotify.mjs';
import { configuredDirs, launchApp, waitFor, writeConfig } from '../harness.mjs';
import { startNotificationDaemon } from '../notification-daemon.mjs';
import { hideMainWindow } from '../program-data.mjs';

/** Records in the toast page every payload of "toast:show" from now on. */
const hearToasts = (toast) =>
  toast.evaluate(async () => {
    window.__toasts = [];
    await window.__framework.listen('toast:show', (payload) => window.__toasts.push(payload));
  });

async function waitForToasts(toast, count) {
  return waitFor(
    async () => {
      const seen = await toast.evaluate(() => window.__toasts);
      return seen.length >= count ? seen : null;
    },
    { what: `${count} toast payloads` },
  );
}

describe('a new message becomes a notification', () => {
  let gotify;
  let daemon;
  let dirs;
  let app;
  before(async () => {
    gotify = await startFakeGotify();
    daemon = await startNotificationDaemon();
    dirs = await configuredDirs(gotify, { config: { useNativeNotifications: true } });
  });
  after(async () => {
    await app?.close();
    await daemon?.stop();
    await gotify?.stop();
  });

  it('with native notifications on, reaches the daemon with the urgency of its priority', async () => {
    app = await launchApp({ dirs, keepDirs: true });
    await hideMainWindow(app);
    const rows = [
      { priority: 2, urgency: 0 },
      { priority: 5, urgency: 1 },
      { priority: 9, urgency: 2 },
    ];
    for (const { priority } of rows)
      await gotify.post({ title: `Priority ${priority}`, message: 'from the backups', priority });
    const calls = await daemon.waitForCalls(rows.length);
    assert.deepEqual(
      calls.map((c) => ({ summary: c.summary, body: c.body, urgency: c.hints.urgency })),
      rows.map((r) => ({
        summary: `Priority ${r.priority}`,
        body: 'from the backups',
        urgency: r.urgency,
      })),
    );
    assert.ok(calls.every((c) => c.appName === 'Ombrix'));
    await app.close();
    app = null;
  });

  it('with pop-ups on, hands the payload to the listening toast page', async () => {
    writeConfig(dirs, { gotifyUrl: gotify.url, useNativeNotifications: false });
    app = await launchApp({ dirs, keepDirs: true });
    const toast = await app.page('toast');
    await hideMainWindow(app);
    await hearToasts(toast);
    const before = daemon.calls.length;
    const sent = await gotify.post({
      title: 'Disk almost full',
      message: '**95 %** used on /srv',
      priority: 8,
      extras: { 'client::display': { contentType: 'text/markdown' } },
    });
    const [payload] = await waitForToasts(toast, 1);
    assert.deepEqual(payload, {
      id: sent.id,
      appId: 1,
      appName: 'Backups',
      appImage: `${gotify.url}/image/backups.png`,
      mediaUrl: null,
      title: 'Disk almost full',
      body: '95 % used on /srv',
      priority: 8,
      date: sent.date,
      isMarkdown: true,
    });
    assert.equal(daemon.calls.length, before, 'no native notification beside the pop-up');
  });

  it('with the toast page not ready, falls back to a native notification', async () => {
    const toast = await app.page('toast');
    // The host then holds no listener of the toast window for its "toast:show".
    const unheard = await app.invoke('toast', 'event|unlisten', { event: 'toast:show' });
    assert.equal(unheard.ok, true, unheard.error);
    const before = daemon.calls.length;
    await gotify.post({ title: 'Certificate renewed', message: 'valid for 90 days', priority: 4 });
    const calls = await daemon.waitForCalls(before + 1);
    assert.equal(calls[before].summary, 'Certificate renewed');
    assert.equal(calls[before].hints.urgency, 1);
    assert.equal((await toast.evaluate(() => window.__toasts)).length, 1);
  });
});

describe('with native notifications chosen and no notification daemon on the bus', () => {
  let gotify;
  let app;
  before(async () => {
    gotify = await startFakeGotify();
    const dirs = await configuredDirs(gotify, { config: { useNativeNotifications: true } });
    app = await launchApp({ dirs });
  });
  after(async () => {
    await app?.close();
    await gotify?.stop();
  });

  it('shows a live message as a pop-up', async () => {
    const toast = await app.page('toast');
    await hideMainWindow(app);
    await hearToasts(toast);
    const sent = await gotify.post({ title: 'Nightly sync', message: 'done', priority: 5 });
    const [payload] = await waitForToasts(toast, 1);
    assert.equal(payload.id, sent.id);
    assert.equal(payload.title, 'Nightly sync');
  });
});
