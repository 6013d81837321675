// Start-up and resting cost of the program, each figure the median of several fresh launches in
// isolated folders: launch to each page's load event, the host's main-thread CPU in the first
// second, the process tree and its memory (shared pages counted once: the sum of PSS), and the
// CPU of the idle program. With BENCH_BASELINE naming another build of the program, both are
// measured in this one run and printed side by side.
import { readFileSync, readdirSync } from 'node:fs';
import { launchApp, sleep } from '../tests/e2e/harness.mjs';

const runs = Number(process.env.BENCH_RUNS ?? 5);
const idleSeconds = Number(process.env.BENCH_IDLE_SECONDS ?? 30);
const ticksPerSecond = 100; // USER_HZ on Linux

function children(pid) {
  const out = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === pid) out.push(Number(entry));
    } catch {
      // The process ended while we looked.
    }
  }
  return out.flatMap((c) => [c, ...children(c)]);
}

const tree = (pid) => [pid, ...children(pid)];

function pssKiB(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    return Number(/^Pss:\s+(\d+)/m.exec(text)?.[1] ?? 0);
  } catch {
    return 0;
  }
}

// utime + stime of a process (all its threads) or of one thread, in clock ticks.
function cpuTicks(path) {
  try {
    const stat = readFileSync(path, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(fields[11]) + Number(fields[12]);
  } catch {
    return 0;
  }
}

const treeTicks = (pid) => tree(pid).reduce((sum, p) => sum + cpuTicks(`/proc/${p}/stat`), 0);

async function loadedAt(app, label) {
  const page = await app.page(label);
  return page.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    return performance.timeOrigin + nav.loadEventEnd;
  });
}

async function launchOnce(binary) {
  const spawnedAt = Date.now();
  const app = await launchApp({ binaryPath: binary });
  const main = (await loadedAt(app, 'main')) - spawnedAt;
  const toast = (await loadedAt(app, 'toast')) - spawnedAt;
  await sleep(Math.max(0, 1000 - (Date.now() - spawnedAt)));
  const firstSecondMs =
    (cpuTicks(`/proc/${app.proc.pid}/task/${app.proc.pid}/stat`) * 1000) / ticksPerSecond;
  await sleep(3000);
  const pids = tree(app.proc.pid);
  return {
    app,
    main,
    toast,
    firstSecondMs,
    processes: pids.length,
    pssMiB: pids.reduce((sum, p) => sum + pssKiB(p), 0) / 1024,
  };
}

async function idleCpuPercent(binary) {
  const { app } = await launchOnce(binary);
  await sleep(1000); // five seconds after load
  const before = treeTicks(app.proc.pid);
  await sleep(idleSeconds * 1000);
  const used = treeTicks(app.proc.pid) - before;
  await app.close({ allowErrors: true });
  return (used / ticksPerSecond / idleSeconds) * 100;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function measure(binary) {
  const samples = [];
  for (let i = 0; i < runs; i += 1) {
    const sample = await launchOnce(binary);
    await sample.app.close({ allowErrors: true });
    samples.push(sample);
  }
  const of = (key) => median(samples.map((s) => s[key]));
  return {
    main: of('main'),
    toast: of('toast'),
    firstSecondMs: of('firstSecondMs'),
    processes: of('processes'),
    pssMiB: of('pssMiB'),
    idle: await idleCpuPercent(binary),
  };
}

const programs = [['now', process.env.OMBRIX_BIN]];
if (process.env.BENCH_BASELINE) programs.unshift(['baseline', process.env.BENCH_BASELINE]);
const results = [];
for (const [name, binary] of programs) results.push([name, await measure(binary)]);

const rows = [
  ['launch → main page load event (ms)', (r) => r.main.toFixed(0)],
  ['launch → toast page load event (ms)', (r) => r.toast.toFixed(0)],
  ['host main-thread CPU in the first second (ms)', (r) => r.firstSecondMs.toFixed(0)],
  ['processes in the tree', (r) => String(r.processes)],
  ['memory of the tree after start, PSS summed (MiB)', (r) => r.pssMiB.toFixed(1)],
  [`idle CPU over ${idleSeconds} s from 5 s after load (% of a core)`, (r) => r.idle.toFixed(3)],
];
const header = ['figure', ...results.map(([name]) => name)];
const table = [header, ...rows.map(([label, cell]) => [label, ...results.map(([, r]) => cell(r))])];
const widths = header.map((_, i) => Math.max(...table.map((row) => row[i].length)));
console.log(`median of ${runs} launches`);
for (const row of table) console.log(row.map((cell, i) => cell.padEnd(widths[i])).join('  '));
