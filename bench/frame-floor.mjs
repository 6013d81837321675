// What one drawn frame costs in this engine, whatever the page does: with the main window shown,
// one character of the page changed every 200 ms, against the same time with no change. A message
// shown on screen costs at least this much beside its work when hidden.
import { sleep } from '../tests/e2e/harness.mjs';
import { cpuMsBetween, treeThreadCpuNs } from './process-tree.mjs';
import { withProgram } from './road.mjs';

const changes = 50;
const spacingMs = 200;

const tickScript = (change) => `(() => {
  const mark = document.createElement('span');
  mark.textContent = '0';
  document.querySelector('header').append(mark);
  let n = 0;
  globalThis.__benchTick = setInterval(() => {
    n += 1;
    if (${change}) mark.textContent = String(n % 10);
  }, ${spacingMs});
})()`;

async function cpuPerTick(app, change) {
  const main = await app.page('main');
  await main.evaluate(tickScript(change));
  const before = treeThreadCpuNs(app.proc.pid);
  await sleep(changes * spacingMs);
  const cpu = cpuMsBetween(before, treeThreadCpuNs(app.proc.pid)) / changes;
  await main.evaluate('clearInterval(__benchTick), __benchTick = undefined');
  return cpu;
}

/**
 * CPU (ms) of one frame that changes one character, less that of the same wait without one,
 * measured before and after it so that a drift of the program's own idle cost cancels out.
 */
export function frameFloorRun(binaryPath, seed) {
  return withProgram(binaryPath, { shown: true, seed }, async (app) => {
    const stillBefore = await cpuPerTick(app, false);
    const changed = await cpuPerTick(app, true);
    const stillAfter = await cpuPerTick(app, false);
    return { frameMs: changed - (stillBefore + stillAfter) / 2 };
  });
}
