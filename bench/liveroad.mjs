// The live road in the real program against the fake Gotify server, with native notifications
// on and a mock notification daemon on the session bus: 200 messages POSTed one at a time, each
// timed from the server's push, and from the POST, to the daemon's Notify call; launch to the
// first stream connection over warm starts; memory of the process tree; CPU when idle.
import { preciseNow, startFakeGotify } from '../tests/e2e/fake-gotify.mjs';
import { configuredDirs, launchApp, sleep, waitFor } from '../tests/e2e/harness.mjs';
import { startNotificationDaemon } from '../tests/e2e/notification-daemon.mjs';
import { hideMainWindow } from '../tests/e2e/program-data.mjs';
import { bareQtLaunchToStream } from './bare.mjs';
import { percentile } from './figures.mjs';
import { clockTicksPerSecond, treeCpuTicks, treeMemoryKiB } from './process-tree.mjs';

const messageCount = Number(process.env.BENCH_MESSAGES ?? 200);
const launches = Number(process.env.BENCH_RUNS ?? 5);
const idleSeconds = Number(process.env.BENCH_IDLE_SECONDS ?? 30);

const gotify = await startFakeGotify();
const bare = [];
for (let i = 0; i < launches; i += 1) bare.push(await bareQtLaunchToStream(gotify));
const daemon = await startNotificationDaemon();
// The first start writes the token into the keyring; the starts measured below are warm.
const dirs = await configuredDirs(gotify, { config: { useNativeNotifications: true } });

const toStream = [];
let app;
for (let i = 0; i < launches; i += 1) {
  const opened = gotify.streamsOpened();
  app = await launchApp({ dirs, keepDirs: true });
  await waitFor(() => gotify.streamsOpened() > opened, { timeout: 30000, what: 'the stream' });
  toStream.push(gotify.streamOpenTimes[opened] - app.spawnedAt);
  if (i < launches - 1) await app.close({ allowErrors: true });
}
await hideMainWindow(app);
await sleep(3000);
const pssAfterStart = treeMemoryKiB(app.proc.pid, 'Pss');

const ticksBefore = treeCpuTicks(app.proc.pid);
const idleFrom = preciseNow();
await sleep(idleSeconds * 1000);
const idleCpu =
  (treeCpuTicks(app.proc.pid) - ticksBefore) /
  clockTicksPerSecond /
  ((preciseNow() - idleFrom) / 1000);

const pushToNotify = [];
const postToNotify = [];
for (let i = 0; i < messageCount; i += 1) {
  const before = daemon.calls.length;
  const postedAt = preciseNow();
  const sent = await gotify.post({ title: `Bench ${i}`, message: 'live road', priority: 5 });
  const calls = await daemon.waitForCalls(before + 1);
  const call = calls[before];
  if (call.summary !== sent.title) throw new Error(`expected ${sent.title}, got ${call.summary}`);
  pushToNotify.push(call.at - gotify.pushedAt(sent.id));
  postToNotify.push(call.at - postedAt);
}
await sleep(2000);
const pssAfterMessages = treeMemoryKiB(app.proc.pid, 'Pss');
await app.close({ allowErrors: true });
await daemon.stop();
await gotify.stop();

const ms = (x) => `${x.toFixed(2)} ms`;
const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;
const rows = [
  ['push -> Notify', ms(percentile(pushToNotify, 50)), ms(percentile(pushToNotify, 90))],
  ['POST -> Notify', ms(percentile(postToNotify, 50)), ms(percentile(postToNotify, 90))],
  ['launch -> stream connected', ms(percentile(toStream, 50)), ms(percentile(toStream, 90))],
  ['  a bare Qt program, the same', ms(percentile(bare, 50)), ms(percentile(bare, 90))],
  ['  ratio of the medians', (percentile(toStream, 50) / percentile(bare, 50)).toFixed(2), ''],
  ['PSS after start', mib(pssAfterStart), ''],
  [`PSS after ${messageCount} messages`, mib(pssAfterMessages), ''],
  [`CPU idle over ${idleSeconds} s`, `${(idleCpu * 100).toFixed(2)} % of one core`, ''],
];
const widths = [0, 1, 2].map((c) =>
  Math.max(...[['', 'median', 'p90'], ...rows].map((r) => r[c].length)),
);
const line = (r) =>
  r
    .map((cell, c) => cell.padEnd(widths[c]))
    .join('  ')
    .trimEnd();
console.log(
  `live road: ${messageCount} messages one at a time, native notifications, ${launches} warm starts`,
);
console.log(line(['', 'median', 'p90']));
for (const r of rows) console.log(line(r));
console.log(
  `launch -> stream connected, each start: ${toStream.map((t) => t.toFixed(0)).join(', ')} ms`,
);
