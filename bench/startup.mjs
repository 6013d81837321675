// Cold start: from process start to the main page's load event, and the memory of the whole
// process tree (the host and its web engine processes) a few seconds after start.
import { readFileSync, readdirSync } from 'node:fs';
import { launchApp, sleep } from '../tests/e2e/harness.mjs';

const runs = Number(process.env.BENCH_RUNS ?? 5);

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

function memoryKiB(pid, field) {
  try {
    const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    return Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(text)?.[1] ?? 0);
  } catch {
    return 0;
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const starts = [];
const memory = [];
for (let i = 0; i < runs; i += 1) {
  const spawnedAt = Date.now();
  const app = await launchApp();
  const main = await app.page('main');
  const loadedAt = await main.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    return performance.timeOrigin + nav.loadEventEnd;
  });
  starts.push(loadedAt - spawnedAt);
  await sleep(3000);
  const tree = [app.proc.pid, ...children(app.proc.pid)];
  memory.push({
    processes: tree.length,
    rss: tree.reduce((sum, pid) => sum + memoryKiB(pid, 'Rss'), 0),
    pss: tree.reduce((sum, pid) => sum + memoryKiB(pid, 'Pss'), 0),
  });
  await app.close({ allowErrors: true });
}

const mib = (kib) => (kib / 1024).toFixed(1);
console.log(
  `cold start to main page load: median ${median(starts).toFixed(0)} ms ` +
    `(runs: ${starts.map((s) => s.toFixed(0)).join(', ')} ms)`,
);
const m = memory[memory.length - 1];
console.log(
  `process tree after start: ${m.processes} processes, RSS ${mib(median(memory.map((x) => x.rss)))} MiB, ` +
    `PSS ${mib(median(memory.map((x) => x.pss)))} MiB (median of ${runs})`,
);
