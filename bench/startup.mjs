// Cold start: from process start to the main page's load event, and the memory of the whole
// process tree (the host and its web engine processes) a few seconds after start.
import { launchApp, sleep } from '../tests/e2e/harness.mjs';
import { processTree, treeMemoryKiB } from './process-tree.mjs';

const runs = Number(process.env.BENCH_RUNS ?? 5);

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
  memory.push({
    processes: processTree(app.proc.pid).length,
    rss: treeMemoryKiB(app.proc.pid, 'Rss'),
    pss: treeMemoryKiB(app.proc.pid, 'Pss'),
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
