import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, describe, it } from 'node:test';
import { startFakeGotify } from '../fake-gotify.mjs';
import { configuredDirs, launchApp, makeDirs, sleep, waitFor, writeConfig } from '../harness.mjs';
import { startNotificationDaemon } from '../notification-daemon.mjs';
import { hideMainWindow, mainText, showMainWindow, storedMessages } from '../program-data.mjs';

/** A session bus of its own with nothing on it: no keyring, and none started on demand. */
async function startBareSessionBus() {
  const dir = mkdtempSync(join(tmpdir(), 'ombrix-bus-'));
  const config = join(dir, 'bus.conf');
  writeFileSync(
    config,
    `<busconfig><type>session</type><listen>unix:dir=${dir}</listen><auth>EXTERNAL</auth>` +
      '<policy context="default"><allow send_destination="*" eavesdrop="true"/>' +
      '<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>',
  );
  const proc = spawn('dbus-daemon', [`--config-file=${config}`, '--nofork', '--print-address'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const [address] = await new Promise((resolve) =>
    createInterface({ input: proc.stdout }).once('line', (line) => resolve([line.trim()])),
  );
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  return {
    address,
    async stop() {
      proc.kill('SIGTERM');
      await exited;
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

const ids = (rows) => rows.map((row) => row.id);

describe('no stream gap loses a message, and no frame gets past its checks', () => {
  let gotify;
  let daemon;
  let app;
  let main;
  before(async () => {
    gotify = await startFakeGotify();
    gotify.pushMessage({ title: 'Already there', message: 'before the start', priority: 3 });
    daemon = await startNotificationDaemon();
    app = await launchApp({
      dirs: await configuredDirs(gotify, { config: { useNativeNotifications: true } }),
    });
    main = await app.page('main');
    await waitFor(() => gotify.openStreams() === 1, { what: 'the stream' });
    await hideMainWindow(app);
  });
  after(async () => {
    await app?.close();
    await daemon?.stop();
    await gotify?.stop();
  });

  it('notifies and stores all three messages POSTed during the 1 s back-off, once each', async () => {
    const opened = gotify.streamsOpened();
    gotify.dropConnections();
    const sent = [];
    for (const n of [1, 2, 3])
      sent.push(await gotify.post({ title: `Gap ${n}`, message: `missed ${n}`, priority: 5 }));
    assert.equal(gotify.streamsOpened(), opened, 'posted before the client reconnected');
    const calls = await daemon.waitForCalls(3);
    assert.deepEqual(
      calls.map((c) => c.summary),
      ['Gap 1', 'Gap 2', 'Gap 3'],
    );
    await waitFor(
      async () => {
        const rows = ids(await storedMessages(app));
        return sent.every((m) => rows.includes(m.id));
      },
      { what: 'the three messages in the database' },
    );
    await sleep(1500);
    assert.equal(daemon.calls.length, 3, 'nothing notified twice');
    await showMainWindow(app);
    const text = await mainText(main);
    for (const m of sent) assert.ok(text.includes(m.title), m.title);
    await hideMainWindow(app);
  });

  it('drops each hostile frame, notifies and stores none, and keeps the stream open', async () => {
    const opened = gotify.streamsOpened();
    const before = daemon.calls.length;
    const frame = (id, fields) =>
      JSON.stringify({
        id,
        appid: 1,
        title: `Hostile ${id}`,
        message: 'should never show',
        priority: 5,
        date: new Date().toISOString(),
        ...fields,
      });
    const hostile = [
      '{"id": 901, "title": "Hostile 901", not json',
      frame(0, { title: 'Hostile zero id' }),
      frame(-3, { title: 'Hostile negative id' }),
      frame(902, {}).replace('"id":902', '"id":9007199254740993'),
      frame(903, {}).replace('"appid":1', '"appid":9007199254740993'),
      frame(904, { priority: 1e308 }),
      frame(905, { priority: 7.5 }),
      frame(906, { extras: 'client::display' }),
      frame(907, { extras: [1, 2] }),
      frame(908, { date: 'yesterday' }),
      frame(909, { title: 42 }),
    ];
    for (const text of hostile) gotify.sendRaw(text);
    // A sound message after them: once it is notified, every frame before it was handled.
    const fine = gotify.pushMessage({
      title: 'After the hostile ones',
      message: 'fine',
      priority: 5,
    });
    const calls = await daemon.waitForCalls(before + 1);
    assert.deepEqual(
      calls.slice(before).map((c) => c.summary),
      ['After the hostile ones'],
    );
    await waitFor(async () => ids(await storedMessages(app)).includes(fine.id), {
      what: 'the sound message stored',
    });
    const rows = await storedMessages(app);
    assert.deepEqual(
      rows.filter((row) => row.id >= 900 || row.id <= 0 || /Hostile/.test(row.title)),
      [],
    );
    assert.ok(!(await mainText(main)).includes('should never show'));
    assert.equal(gotify.streamsOpened(), opened, 'the stream stayed open');
    assert.equal(gotify.openStreams(), 1);
  });
});

describe('a desktop without a Secret Service', () => {
  let gotify;
  let bus;
  let app;
  before(async () => {
    gotify = await startFakeGotify();
    bus = await startBareSessionBus();
    const dirs = makeDirs();
    writeConfig(dirs, { gotifyUrl: gotify.url, themePreference: 'dark', toastMaxStack: 5 });
    app = await launchApp({ dirs, env: { DBUS_SESSION_BUS_ADDRESS: bus.address } });
  });
  after(async () => {
    await app?.close();
    await bus?.stop();
    await gotify?.stop();
  });

  it('loads its settings all the same and says why the token cannot be read', async () => {
    const main = await app.page('main');
    const problem =
      "The client token cannot be read from or saved to the system's credential storage: ";
    const shown = await waitFor(
      () =>
        main.evaluate(
          (start) =>
            [...document.querySelectorAll('p, span')]
              .map((e) => e.textContent)
              .find((t) => t.startsWith(start)) ?? null,
          problem,
        ),
      { what: 'the token problem' },
    );
    const reason = shown.slice(problem.length).trim();
    assert.notEqual(reason, '', 'the reason is given');
    assert.equal(await main.evaluate(() => document.documentElement.dataset.theme), 'dark');
    // The empty feed says it first; the Connection form opens a moment later.
    const url = await (await main.waitForSelector('form input')).evaluate((i) => i.value);
    assert.equal(url, gotify.url);
    console.log(`token problem shown: ${reason.slice(0, 200)}`);
  });
});
