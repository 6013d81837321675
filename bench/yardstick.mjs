// The program beside a bare QtWebEngine program that opens the same stream (bare_webengine.cpp)
// and a bare Qt one (bare_stream.cpp): the rendering path each took; launch to the first stream
// over warm starts, alternated, each side started alike (no DevTools port);
// then, in batches started side by side on one fake server, the memory of each process tree
// after 200 messages (every page counted once, also where other processes share it: the
// instances do not lower each other's figure) with the main window shown and hidden, and the
// idle CPU of each hidden instance and each bare one, one figure a run.
import { rmSync } from 'node:fs';
import { startFakeGotify } from '../tests/e2e/fake-gotify.mjs';
import { makeDirs } from '../tests/e2e/harness.mjs';
import { startNotificationDaemon } from '../tests/e2e/notification-daemon.mjs';
import { bareQtLaunchToStream, startBareWebEngine, startToStream } from './bare.mjs';
import { fixed, median, printTable, times } from './figures.mjs';
import { treeRenderingPath } from './process-tree.mjs';
import { builds, programDirs, progress, storeToken } from './road.mjs';
import { sideBySide } from './side-by-side.mjs';

// Launch → stream spreads over tens of milliseconds from start to start: a median of this many
// tells apart builds some 15 ms apart.
const launches = Number(process.env.BENCH_LAUNCHES ?? 21);
const idleRuns = 10;
const batch = {
  size: 5,
  shown: 2,
  messages: 200,
  idleSeconds: Number(process.env.BENCH_IDLE_SECONDS ?? 30),
};
const { messages, idleSeconds } = batch;

/** Each QtWebEngine side's rendering path, by name, as its first start took it. */
const renderingPaths = new Map();
const notePath = (name, pid) =>
  renderingPaths.has(name) || renderingPaths.set(name, treeRenderingPath(pid));

/**
 * Launch → stream of each build and of both bare programs, alternated; a first round warms. The
 * QtWebEngine sides take turns at each place in the round, so that what one start leaves behind
 * (processes still exiting, caches warmed) is not always charged to the same side.
 */
async function launchesToStream() {
  const gotify = await startFakeGotify();
  const folders = new Map([
    ['bare', makeDirs()],
    ...builds().map(([n]) => [n, programDirs(gotify)]),
  ]);
  const samples = new Map([
    ['bare Qt', []],
    ['bare QtWebEngine', []],
    ...builds().map(([n]) => [n, []]),
  ]);
  // Started as the bare program is, without the DevTools port the other figures need.
  const sides = [
    ['bare QtWebEngine', () => startBareWebEngine(gotify, folders.get('bare'))],
    ...builds().map(([name, binary]) => [
      name,
      () => startToStream(binary, [], gotify, folders.get(name)),
    ]),
  ];
  for (let round = 0; round <= launches; round += 1) {
    progress(
      round === 0
        ? 'launch → stream: a first round to warm up'
        : `launch → stream: round ${round} of ${launches}`,
    );
    const record = (name, ms) => round > 0 && samples.get(name).push(ms);
    record('bare Qt', await bareQtLaunchToStream(gotify));
    const turn = round % sides.length;
    for (const [name, start] of [...sides.slice(turn), ...sides.slice(0, turn)]) {
      const started = await start();
      record(name, started.toStreamMs);
      notePath(name, started.proc.pid);
      await started.close();
    }
  }
  for (const dirs of folders.values()) rmSync(dirs.root, { recursive: true, force: true });
  await gotify.stop();
  return samples;
}

await storeToken();
const toStream = await launchesToStream();
const daemon = await startNotificationDaemon();
const measured = [];
for (let b = 1; b <= idleRuns / batch.size; b += 1) {
  progress(
    `memory and idle CPU: batch ${b} of ${idleRuns / batch.size}, ${batch.size} of each side by side`,
  );
  measured.push(...(await sideBySide(daemon, batch)));
}
await daemon.stop();

const names = builds().map(([n]) => n);
const ms = fixed(0);
const of = (kind, key) => measured.filter((m) => m.kind === kind).map((m) => m[key]);
const bareStream = median(toStream.get('bare QtWebEngine'));
const bareMiB = median(of('bare', 'uniqueMiB'));
const bareIdle = median(of('bare', 'idlePercent'));
const row = (label, cell, target = '') => [label, ...names.map(cell), target];
const percent = fixed(3);
console.log(
  `launch → stream: median of ${launches} warm starts, alternated; memory: ${(idleRuns / batch.size) * batch.shown} shown, ${idleRuns} hidden and ${idleRuns} bare instances, after ${messages} messages; idle CPU over ${idleSeconds} s`,
);
printTable(names, [
  ['Rendering path, from the libraries each process tree mapped'],
  row('  the program', (n) => renderingPaths.get(n)),
  row('  a bare QtWebEngine program', () => renderingPaths.get('bare QtWebEngine')),
  ['Launch → first stream (ms)'],
  row('  the program', (n) => ms(median(toStream.get(n)))),
  row('  a bare QtWebEngine program', () => ms(bareStream)),
  row('  a bare Qt program', () => ms(median(toStream.get('bare Qt')))),
  row(
    '  program / bare QtWebEngine',
    (n) => times(median(toStream.get(n)) / bareStream),
    '≤ 1.20×',
  ),
  [`Memory of the process tree after ${messages} messages, every page once (MiB, median)`],
  row('  window shown', (n) => fixed(1)(median(of(`${n} shown`, 'uniqueMiB')))),
  row('  window hidden', (n) => fixed(1)(median(of(`${n} hidden`, 'uniqueMiB')))),
  row('  a bare QtWebEngine program', () => fixed(1)(bareMiB)),
  row('  shown / bare', (n) => times(median(of(`${n} shown`, 'uniqueMiB')) / bareMiB), '≤ 1.10×'),
  row('  hidden / bare', (n) => times(median(of(`${n} hidden`, 'uniqueMiB')) / bareMiB), '≤ 1.10×'),
  [`Idle CPU over ${idleSeconds} s (% of a core)`],
  row('  window hidden, median of the runs', (n) =>
    percent(median(of(`${n} hidden`, 'idlePercent'))),
  ),
  row('  window hidden, the worst run', (n) =>
    percent(Math.max(...of(`${n} hidden`, 'idlePercent'))),
  ),
  row('  a bare QtWebEngine program, median', () => percent(bareIdle)),
  row(
    '  worst run / bare median',
    (n) => times(Math.max(...of(`${n} hidden`, 'idlePercent')) / bareIdle),
    '≤ 3.00× every run',
  ),
  row(
    '  runs above 3× the bare median',
    (n) =>
      `${of(`${n} hidden`, 'idlePercent').filter((x) => x > 3 * bareIdle).length} of ${idleRuns}`,
    '0',
  ),
]);
for (const name of names)
  console.log(
    `idle CPU of each run, ${name} hidden: ${of(`${name} hidden`, 'idlePercent').map(percent).join(', ')}`,
  );
console.log(
  `idle CPU of each run, bare QtWebEngine: ${of('bare', 'idlePercent').map(percent).join(', ')}`,
);
// What a run above the goal spent its CPU on: a collection shows as the renderer's pool threads.
const busiestThreads = (byThread) =>
  [...byThread]
    .filter(([, used]) => used >= 1)
    .sort((a, b) => b[1] - a[1])
    .map(([kind, used]) => `${kind} ${fixed(1)(used)} ms`)
    .join(', ');
for (const name of names)
  measured
    .filter((m) => m.kind === `${name} hidden` && m.idlePercent > 3 * bareIdle)
    .forEach((m) =>
      console.log(
        `idle run above 3×, ${name} hidden (${percent(m.idlePercent)} %): ${busiestThreads(m.idleByThread)}`,
      ),
    );
