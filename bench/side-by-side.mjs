// Instances of the builds and of the bare QtWebEngine program started side by side on one fake
// server: the memory of each process tree after the same messages (every page counted once, also
// where other processes share it, so the instances do not lower each other's figure) with the
// main window shown and hidden, and then the idle CPU of each hidden instance and bare one.
import { rmSync } from 'node:fs';
import { startFakeGotify } from '../tests/e2e/fake-gotify.mjs';
import { makeDirs, sleep, waitFor } from '../tests/e2e/harness.mjs';
import { startBareWebEngine } from './bare.mjs';
import {
  cpuMsBetween,
  cpuMsByKind,
  treeThreadCpuNs,
  treeThreadKinds,
  treeUniqueKiB,
} from './process-tree.mjs';
import { builds, placeMainWindow, postAtRate, progress, startProgram } from './road.mjs';

/** Runs `start` for each item, a few at a time: side by side start-ups slow each other down. */
async function startInGroups(items, start) {
  const started = [];
  for (let i = 0; i < items.length; i += 4)
    started.push(...(await Promise.all(items.slice(i, i + 4).map(start))));
  return started;
}

/**
 * One batch side by side: `size` hidden instances of each build and of the bare program and
 * `shown` shown instances of each build, `messages` POSTed to them all; resolves with
 * { kind, uniqueMiB, idlePercent, idleByThread } of each, the last a Map of CPU ms by thread kind.
 */
export async function sideBySide(daemon, { size, shown, messages, idleSeconds }) {
  const gotify = await startFakeGotify();
  // The builds take turns, so that neither is started and hidden later than the other: the
  // engine's own work after a window hides would otherwise reach one build's idle figure more.
  const inTurns = (count, item) =>
    Array.from({ length: count }, () =>
      builds().map(([name, binary]) => item(name, binary)),
    ).flat();
  const plan = [
    ...Array.from({ length: size }, () => ({ kind: 'bare' })),
    ...inTurns(size, (name, binary) => ({ kind: `${name} hidden`, binary, shown: false })),
    ...inTurns(shown, (name, binary) => ({ kind: `${name} shown`, binary, shown: true })),
  ];
  const instances = await startInGroups(plan, async (item) => {
    if (item.kind === 'bare') {
      const dirs = makeDirs();
      const bare = await startBareWebEngine(gotify, dirs);
      return {
        ...item,
        pid: bare.proc.pid,
        close: async () => {
          await bare.close();
          rmSync(dirs.root, { recursive: true, force: true });
        },
      };
    }
    const { app } = await startProgram(item.binary, gotify);
    return { ...item, app, pid: app.proc.pid, close: () => app.close({ allowErrors: true }) };
  });
  const programs = instances.filter((i) => i.app);
  for (const i of programs.filter((p) => !p.shown)) await placeMainWindow(i.app, false);
  // Started last, the focus holder takes the focus from every shown window at once.
  const restore = await placeMainWindow(programs.find((p) => p.shown).app, true);
  for (const i of programs.filter((p) => p.shown))
    await waitFor(
      async () =>
        (await i.app.invoke('main', 'window|is_focused', { label: 'main' })).value === false,
      { what: 'a shown window without the focus' },
    );
  await sleep(3000);
  const from = daemon.calls.length;
  await postAtRate(gotify, { count: messages, perSecond: 40, label: 'Yardstick' });
  // Every program notifies each message; the daemon's backlog is cleared before anything is read.
  await daemon
    .waitForCalls(from + messages * programs.length, { timeout: 120000 })
    .catch(() => progress('not every notification arrived'));
  await sleep(3000);
  for (const i of instances) i.uniqueMiB = treeUniqueKiB(i.pid) / 1024;
  const idle = instances.filter((i) => !i.shown);
  for (const i of instances.filter((p) => p.shown)) await i.close();
  await restore();
  await sleep(5000); // the collections and timers that follow a busy moment
  const before = idle.map((i) => treeThreadCpuNs(i.pid));
  await sleep(idleSeconds * 1000);
  idle.forEach((i, n) => {
    const after = treeThreadCpuNs(i.pid);
    i.idlePercent = (cpuMsBetween(before[n], after) / (idleSeconds * 1000)) * 100;
    i.idleByThread = cpuMsByKind(before[n], after, treeThreadKinds(i.pid));
  });
  for (const i of idle) await i.close();
  await gotify.stop();
  return instances.map(({ kind, uniqueMiB, idlePercent, idleByThread }) => ({
    kind,
    uniqueMiB,
    idlePercent,
    idleByThread,
  }));
}
