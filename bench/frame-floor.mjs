// What drawing costs in this engine whatever the program's own script does, with the main window
// shown over a feed of messages: one character of the page changed, and a copy of the feed's
// first row put at its top (the page's DOM alone, as a new message lands) at the pace of each
// rate the messages of window-cost.mjs come at, each against the same wait with no change. A
// message shown on screen costs at least the row's figure beside its work when hidden.
import { sleep } from '../tests/e2e/harness.mjs';
import { cpuMsBetween, treeThreadCpuNs } from './process-tree.mjs';
import { withProgram } from './road.mjs';

const changeScripts = {
  none: '',
  character: `mark.textContent = String(n % 10);`,
  row: `const first = document.querySelector('[data-row-id]');
    const copy = first.cloneNode(true);
    copy.dataset.benchCopy = '';
    first.before(copy);`,
};

const tickScript = (change, spacingMs) => `(() => {
  const mark = document.createElement('span');
  mark.textContent = '0';
  document.querySelector('header').append(mark);
  let n = 0;
  globalThis.__benchTick = setInterval(() => {
    n += 1;
    ${changeScripts[change]}
  }, ${spacingMs});
})()`;

async function cpuPerTick(app, change, { spacingMs, ticks }) {
  const main = await app.page('main');
  await main.evaluate(tickScript(change, spacingMs));
  const before = treeThreadCpuNs(app.proc.pid);
  await sleep(ticks * spacingMs);
  const cpu = cpuMsBetween(before, treeThreadCpuNs(app.proc.pid)) / ticks;
  // Each measurement starts from the same feed: the copies go, and their removal is drawn first.
  await main.evaluate(`clearInterval(__benchTick), __benchTick = undefined;
    for (const copy of document.querySelectorAll('[data-bench-copy]')) copy.remove();`);
  await sleep(500);
  return cpu;
}

/**
 * CPU (ms) of one change, less that of the same wait without one, measured before and after it
 * so that a drift of the program's own idle cost cancels out.
 */
async function changeCost(app, change, pace) {
  const stillBefore = await cpuPerTick(app, 'none', pace);
  const changed = await cpuPerTick(app, change, pace);
  const stillAfter = await cpuPerTick(app, 'none', pace);
  return changed - (stillBefore + stillAfter) / 2;
}

/** As many changes as a rate's messages, as far apart. */
const paceOf = (rate) => ({ spacingMs: 1000 / rate.perSecond, ticks: rate.count });

/**
 * `rates` as window-cost.mjs posts its messages ({ key, perSecond, count }): the character
 * changes at the first one's pace, the row at each (figure `row <key>`).
 */
export function frameFloorRun(binaryPath, seed, rates) {
  return withProgram(binaryPath, { shown: true, seed }, async (app) => {
    const floor = { frameMs: await changeCost(app, 'character', paceOf(rates[0])) };
    for (const rate of rates) floor[`row ${rate.key}`] = await changeCost(app, 'row', paceOf(rate));
    return floor;
  });
}
