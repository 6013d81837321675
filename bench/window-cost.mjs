// What a message costs with the main window on screen against hidden, in the real program with
// native notifications and a mock notification daemon, each start in fresh folders on a fresh
// fake server whose feed already holds 50 messages: 50 messages 200 ms apart with the window
// shown (another window has the focus) and hidden, timed POST -> Notify, with the CPU of the
// process tree per message and the growth of its memory (PSS summed, which moves with what other
// programs share, and every page counted once); then, shown, a steady 20 a second and a burst of
// 1,000 (burst.mjs); and what one drawn frame costs the engine whatever it shows
// (frame-floor.mjs). BENCH_WINDOW_RUNS runs alternate between the builds (BENCH_BASELINE names
// another one beside this) and the window states; each figure is the median of the runs.
import { sleep } from '../tests/e2e/harness.mjs';
import { startNotificationDaemon } from '../tests/e2e/notification-daemon.mjs';
import { burstRun, burstSize, burstTimeoutMs } from './burst.mjs';
import { frameFloorRun } from './frame-floor.mjs';
import { fixed, median, percentile, printTable, times } from './figures.mjs';
import { cpuMsBetween, treeMemoryKiB, treeThreadCpuNs, treeUniqueKiB } from './process-tree.mjs';
import { builds, notifications, postAtRate, progress, storeToken, withProgram } from './road.mjs';

const runs = Number(process.env.BENCH_WINDOW_RUNS ?? 2);
const seed = 50;
const roadMessages = 50;

function road(binaryPath, daemon, shown) {
  return withProgram(binaryPath, { shown, seed }, async (app, gotify) => {
    const pid = app.proc.pid;
    const pssBefore = treeMemoryKiB(pid, 'Pss');
    const uniqueBefore = treeUniqueKiB(pid);
    const cpuBefore = treeThreadCpuNs(pid);
    const from = daemon.calls.length;
    const posted = await postAtRate(gotify, { count: roadMessages, perSecond: 5, label: 'Road' });
    const seen = await notifications(daemon, posted, { from });
    await sleep(2000); // the work a message leaves after its notification
    return {
      median: median(seen.latencies),
      p90: percentile(seen.latencies, 90),
      cpuPerMessage: cpuMsBetween(cpuBefore, treeThreadCpuNs(pid)) / roadMessages,
      pssGrowthMiB: (treeMemoryKiB(pid, 'Pss') - pssBefore) / 1024,
      uniqueGrowthMiB: (treeUniqueKiB(pid) - uniqueBefore) / 1024,
      notified: seen.notified,
    };
  });
}

const daemon = await startNotificationDaemon();
await storeToken();
const samples = new Map(
  builds().map(([name]) => [name, { shown: [], hidden: [], burst: [], floor: [] }]),
);
for (let run = 1; run <= runs; run += 1) {
  for (const [name, binary] of builds()) {
    for (const mode of ['shown', 'hidden']) {
      progress(`run ${run} of ${runs}, ${name}: ${roadMessages} messages, window ${mode}`);
      samples.get(name)[mode].push(await road(binary, daemon, mode === 'shown'));
    }
    progress(`run ${run} of ${runs}, ${name}: 20 a second, then ${burstSize} in a second`);
    samples.get(name).burst.push(await burstRun(binary, daemon, seed));
    progress(`run ${run} of ${runs}, ${name}: one character changed every 200 ms, shown`);
    samples.get(name).floor.push(await frameFloorRun(binary, seed));
  }
}
await daemon.stop();

const names = [...samples.keys()];
const of = (list, key) => median(list.map((s) => s[key]));
const worst = (list, key) => Math.max(...list.map((s) => s[key]));
const fewest = (list, key) => Math.min(...list.map((s) => s[key]));
const row = (label, cell, target = '') => [
  label,
  ...names.map((n) => cell(samples.get(n))),
  target,
];
const ms = fixed(1);
// Infinity stands for a figure never reached: not every message was notified in time.
const late = (x) => (x === Infinity ? `> ${burstTimeoutMs / 1000} s` : ms(x));
const withWorst = (key) => (s) => `${late(of(s.burst, key))} (${late(worst(s.burst, key))})`;
/**
 * A figure in a setting and in the one it is held against, each [label, list, key]: the latter
 * first, then the former, then (with a target) the ratio of their medians.
 */
const compared = (figure, [labelA, listA, keyA], [labelB, listB, keyB], target) => [
  row(`${figure}, ${labelB}`, (s) => ms(of(s[listB], keyB))),
  row(`${figure}, ${labelA}`, (s) => ms(of(s[listA], keyA))),
  ...(target
    ? [
        row(
          `  ${labelA} / ${labelB}`,
          (s) => times(of(s[listA], keyA) / of(s[listB], keyB)),
          target,
        ),
      ]
    : []),
];
const shownHidden = (figure, key, target) =>
  compared(figure, ['shown', 'shown', key], ['hidden', 'hidden', key], target);
const afterBefore = (figure, key) =>
  compared(
    figure,
    ['5 s after', 'burst', `${key}AfterMiB`],
    ['before', 'burst', `${key}BeforeMiB`],
    '≤ 1.10×',
  );

console.log(
  `${runs} alternated runs of each build, fresh folders, a feed of ${seed} messages at the start`,
);
printTable(names, [
  [`${roadMessages} messages 200 ms apart (5 a second), main window shown or hidden`],
  ...shownHidden('POST → Notify median (ms)', 'median', '≤ 1.20×'),
  row('POST → Notify p90 (ms), hidden', (s) => ms(of(s.hidden, 'p90'))),
  row('POST → Notify p90 (ms), shown', (s) => ms(of(s.shown, 'p90'))),
  ...shownHidden('CPU per message (ms)', 'cpuPerMessage', '≤ 2.00×'),
  row('CPU of one drawn frame that changes one character, shown (ms)', (s) =>
    ms(of(s.floor, 'frameMs')),
  ),
  row('  hidden + that one frame, / hidden: the least a drawn message costs', (s) =>
    times((of(s.hidden, 'cpuPerMessage') + of(s.floor, 'frameMs')) / of(s.hidden, 'cpuPerMessage')),
  ),
  ...shownHidden(`memory growth over the ${roadMessages}, PSS (MiB)`, 'pssGrowthMiB', ''),
  ...shownHidden(
    `memory growth over the ${roadMessages}, every page once (MiB)`,
    'uniqueGrowthMiB',
    '',
  ),
  row('notified (fewest of the runs)', (s) =>
    String(Math.min(fewest(s.shown, 'notified'), fewest(s.hidden, 'notified'))),
  ),
  ['Rates, window shown, over the same feed'],
  ...compared(
    'POST → Notify median (ms)',
    ['20 a second', 'burst', 'steadyMedian'],
    ['5 a second', 'shown', 'median'],
    '≤ 1.50×',
  ),
  row('POST → Notify p90 (ms), 20 a second', (s) => ms(of(s.burst, 'steadyP90'))),
  [`${burstSize} messages within one second, window shown: median of the runs (worst)`],
  row('time the POSTs took (ms)', withWorst('postingMs')),
  row('longest wait of a page script: DevTools round trip (ms)', withWorst('roundTrip'), '≤ 100'),
  row('longest wait of a page script: lateness of a 20 ms timer (ms)', withWorst('timerLate')),
  row('last POST → last Notify (ms)', withWorst('lastPostToLastNotify'), '≤ 2,000'),
  ...afterBefore('memory, PSS (MiB)', 'pss'),
  ...afterBefore('memory, every page once (MiB)', 'unique'),
  row(`notified once (fewest of the runs, of ${burstSize})`, (s) =>
    String(fewest(s.burst, 'notified')),
  ),
  row('notified more than once (most of the runs)', (s) => String(worst(s.burst, 'repeated'))),
  row('notified in the order the server sent them, every run', (s) =>
    s.burst.every((b) => b.inOrder) ? 'yes' : 'no',
  ),
  row(`stored (fewest of the runs, of ${burstSize})`, (s) => String(fewest(s.burst, 'stored'))),
]);
