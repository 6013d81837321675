// What a message costs with the main window on screen against hidden, in the real program with
// native notifications and a mock notification daemon, each start in fresh folders on a fresh
// fake server whose feed already holds 50 messages: messages at 5 a second and at one every 2 s
// with the window shown and focused, shown while another window has the focus, and hidden, timed
// POST -> Notify where one comes (a focused window marks a message read and notifies nothing),
// with the CPU of the process tree per message, the layout passes and style recalculations of
// the main page per message (the engine's own counts, over DevTools), where the CPU went, and
// the growth of memory (PSS summed, which moves with what other programs share, and every page
// counted once); then, shown, a steady 20 a second and a burst of 1,000 (burst.mjs); and what one
// drawn frame and one new row cost the engine without the program's script (frame-floor.mjs).
// BENCH_WINDOW_RUNS runs alternate between the builds (BENCH_BASELINE names another one beside
// this) and the window states; each figure is the median of the runs.
import { sleep, waitFor } from '../tests/e2e/harness.mjs';
import { startNotificationDaemon } from '../tests/e2e/notification-daemon.mjs';
import { burstRun, burstSize, burstTimeoutMs } from './burst.mjs';
import { frameFloorRun } from './frame-floor.mjs';
import { fixed, median, percentile, printTable, times } from './figures.mjs';
import {
  cpuMsBetween,
  cpuMsByKind,
  treeMemoryKiB,
  treeThreadCpuNs,
  treeThreadKinds,
  treeUniqueKiB,
} from './process-tree.mjs';
import { builds, notifications, postAtRate, progress, storeToken, withProgram } from './road.mjs';

const runs = Number(process.env.BENCH_WINDOW_RUNS ?? 2);
const seed = 50;
const rates = [
  { key: 'fast', label: '5 a second', perSecond: 5, count: 50 },
  { key: 'slow', label: 'one every 2 s', perSecond: 0.5, count: 15 },
];
const windows = [
  { key: 'focused', shown: true, focused: true },
  { key: 'unfocused', shown: true, focused: false },
  { key: 'hidden', shown: false, focused: false },
];

/** The engine's counts of the main page that tell what a message made it do. */
async function pageMetrics(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return Object.fromEntries(metrics.map(({ name, value }) => [name, value]));
}

/** Waits until the focused window lists the last message: it notifies none of them. */
async function listed(app, title) {
  const main = await app.page('main');
  // textContent, not innerText: reading what is laid out would lay the page out.
  await waitFor(() => main.evaluate((t) => document.body.textContent.includes(t), title), {
    timeout: 30000,
    interval: 250,
    what: `"${title}" listed`,
  });
  return { latencies: [], notified: 0 };
}

function road(binaryPath, daemon, window, rate) {
  return withProgram(binaryPath, { ...window, seed }, async (app, gotify) => {
    const pid = app.proc.pid;
    const session = await (await app.page('main')).target().createCDPSession();
    await session.send('Performance.enable');
    const metricsBefore = await pageMetrics(session);
    const pssBefore = treeMemoryKiB(pid, 'Pss');
    const uniqueBefore = treeUniqueKiB(pid);
    const cpuBefore = treeThreadCpuNs(pid);
    const from = daemon.calls.length;
    const posted = await postAtRate(gotify, { ...rate, label: 'Road' });
    const seen = window.focused
      ? await listed(app, posted.at(-1).title)
      : await notifications(daemon, posted, { from });
    await sleep(2000); // the work a message leaves after its notification
    const cpuAfter = treeThreadCpuNs(pid);
    const metricsAfter = await pageMetrics(session);
    const perMessage = (name) => (metricsAfter[name] - metricsBefore[name]) / rate.count;
    const cpuByKind = cpuMsByKind(cpuBefore, cpuAfter, treeThreadKinds(pid));
    await session.detach();
    return {
      median: median(seen.latencies),
      p90: percentile(seen.latencies, 90),
      cpuPerMessage: cpuMsBetween(cpuBefore, cpuAfter) / rate.count,
      cpuByKind: new Map([...cpuByKind].map(([kind, ms]) => [kind, ms / rate.count])),
      layouts: perMessage('LayoutCount'),
      styles: perMessage('RecalcStyleCount'),
      // Seconds in the engine's metrics; ms per message here.
      layoutMs: perMessage('LayoutDuration') * 1000,
      styleMs: perMessage('RecalcStyleDuration') * 1000,
      scriptMs: perMessage('ScriptDuration') * 1000,
      taskMs: perMessage('TaskDuration') * 1000,
      pssGrowthMiB: (treeMemoryKiB(pid, 'Pss') - pssBefore) / 1024,
      uniqueGrowthMiB: (treeUniqueKiB(pid) - uniqueBefore) / 1024,
      notified: seen.notified,
    };
  });
}

const daemon = await startNotificationDaemon();
await storeToken();
const roads = rates.flatMap((rate) => windows.map((window) => ({ rate, window })));
const roadKey = ({ rate, window }) => `${window.key} ${rate.key}`;
const samples = new Map(
  builds().map(([name]) => [
    name,
    { burst: [], floor: [], ...Object.fromEntries(roads.map((r) => [roadKey(r), []])) },
  ]),
);
for (let run = 1; run <= runs; run += 1) {
  for (const [name, binary] of builds()) {
    for (const { rate, window } of roads) {
      progress(
        `run ${run} of ${runs}, ${name}: ${rate.count} messages, ${rate.label}, window ${window.key}`,
      );
      samples.get(name)[roadKey({ rate, window })].push(await road(binary, daemon, window, rate));
    }
    progress(`run ${run} of ${runs}, ${name}: 20 a second, then ${burstSize} in a second`);
    samples.get(name).burst.push(await burstRun(binary, daemon, seed));
    progress(`run ${run} of ${runs}, ${name}: a character changed, then a row put in, shown`);
    samples.get(name).floor.push(await frameFloorRun(binary, seed, rates));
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
const afterBefore = (figure, key) =>
  compared(
    figure,
    ['5 s after', 'burst', `${key}AfterMiB`],
    ['before', 'burst', `${key}BeforeMiB`],
    '≤ 1.10×',
  );
const count =
  (digits) =>
  (figure, list, key, target = '') =>
    row(figure, (s) => fixed(digits)(of(s[list], key)), target);

/** The figures of one rate: every window state, and the shown ones against hidden. */
function rateRows(rate, targets) {
  const at = (window) => `${window} ${rate.key}`;
  const [focused, unfocused, hidden] = ['focused', 'unfocused', 'hidden'].map(at);
  return [
    [`${rate.count} messages, ${rate.label}: main window shown with the focus, without it, hidden`],
    ...compared(
      'POST → Notify median (ms)',
      ['shown without the focus', unfocused, 'median'],
      ['hidden', hidden, 'median'],
      '≤ 1.20×',
    ),
    row('POST → Notify p90 (ms), hidden', (s) => ms(of(s[hidden], 'p90'))),
    row('POST → Notify p90 (ms), shown without the focus', (s) => ms(of(s[unfocused], 'p90'))),
    ...compared(
      'CPU per message (ms)',
      ['shown without the focus', unfocused, 'cpuPerMessage'],
      ['hidden', hidden, 'cpuPerMessage'],
      targets.unfocused,
    ),
    row('CPU per message (ms), shown with the focus', (s) => ms(of(s[focused], 'cpuPerMessage'))),
    row(
      '  shown with the focus / hidden',
      (s) => times(of(s[focused], 'cpuPerMessage') / of(s[hidden], 'cpuPerMessage')),
      targets.focused,
    ),
    count(2)('layout passes per drawn message, shown with the focus', focused, 'layouts', '≤ 1.00'),
    count(2)('layout passes per message, shown without the focus', unfocused, 'layouts'),
    count(2)('layout passes per message, hidden', hidden, 'layouts'),
    count(2)('style recalculations per message, shown with the focus', focused, 'styles'),
    count(2)('style recalculations per message, shown without the focus', unfocused, 'styles'),
    row('notified without the focus and hidden (fewest of the runs)', (s) =>
      String(Math.min(fewest(s[unfocused], 'notified'), fewest(s[hidden], 'notified'))),
    ),
  ];
}
const [fast, slow] = rates;

/**
 * What drawing a new row costs the engine with none of the program's script (a copy of the
 * feed's first row put at its top by the page's DOM, shown), and the least a shown message can
 * cost against a hidden one: its hidden cost and that row.
 */
function leastRows(rate) {
  const hidden = (s) => of(s[`hidden ${rate.key}`], 'cpuPerMessage');
  return [
    row(
      `CPU of a row put at the top of the feed by the DOM alone, ${rate.label}, shown (ms)`,
      (s) => ms(of(s.floor, `row ${rate.key}`)),
    ),
    row('  hidden + that row, / hidden: the least a drawn message costs', (s) =>
      times((hidden(s) + of(s.floor, `row ${rate.key}`)) / hidden(s)),
    ),
  ];
}
const atFast = (window) => `${window} ${fast.key}`;

/**
 * Where a message's CPU goes in one window state at one rate: the page's main thread as the
 * engine counts it, then every kind of thread of the tree that took a tenth of a ms or more.
 */
function timeRows(window, rate, title) {
  const road = `${window} ${rate.key}`;
  const kinds = new Set();
  for (const name of names)
    for (const sample of samples.get(name)[road])
      for (const [kind, cpu] of sample.cpuByKind) if (cpu >= 0.1) kinds.add(kind);
  const ofKind = (kind) => (s) =>
    ms(median(s[road].map((sample) => sample.cpuByKind.get(kind) ?? 0)));
  const byNow = (kind) => median(samples.get('now')[road].map((x) => x.cpuByKind.get(kind) ?? 0));
  return [
    [`${title} (ms per message), ${rate.label}`],
    count(1)('  page main thread, every task (engine count)', road, 'taskMs'),
    count(1)('    script', road, 'scriptMs'),
    count(1)('    style recalculation', road, 'styleMs'),
    count(1)('    layout', road, 'layoutMs'),
    ...[...kinds].sort((a, b) => byNow(b) - byNow(a)).map((kind) => row(`  ${kind}`, ofKind(kind))),
  ];
}

console.log(
  `${runs} alternated runs of each build, fresh folders, a feed of ${seed} messages at the start`,
);
printTable(names, [
  ...rateRows(fast, { focused: '≤ 2.50×', unfocused: '≤ 2.00×' }),
  row('CPU of one drawn frame that changes one character, shown (ms)', (s) =>
    ms(of(s.floor, 'frameMs')),
  ),
  ...leastRows(fast),
  ...compared(
    `memory growth over the ${fast.count}, PSS (MiB)`,
    ['shown without the focus', atFast('unfocused'), 'pssGrowthMiB'],
    ['hidden', atFast('hidden'), 'pssGrowthMiB'],
  ),
  ...compared(
    `memory growth over the ${fast.count}, every page once (MiB)`,
    ['shown without the focus', atFast('unfocused'), 'uniqueGrowthMiB'],
    ['hidden', atFast('hidden'), 'uniqueGrowthMiB'],
  ),
  ...rateRows(slow, { unfocused: '≤ 2.00×' }),
  ...leastRows(slow),
  ...timeRows('focused', fast, "Where a drawn message's CPU goes, shown with the focus"),
  ...timeRows('unfocused', slow, "Where a drawn message's CPU goes, shown without the focus"),
  ...timeRows('hidden', slow, "Where a message's CPU goes, hidden"),
  ['Rates, window shown, over the same feed'],
  ...compared(
    'POST → Notify median (ms)',
    ['20 a second', 'burst', 'steadyMedian'],
    ['5 a second', atFast('unfocused'), 'median'],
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
