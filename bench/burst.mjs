// A shown main window under load: 50 messages at a steady 20 a second, then 1,000 POSTed within
// one second, watched for how long a page script waits to run, when the last notification
// comes, what memory does, and whether every message was stored once and notified once, in order.
import { sleep } from '../tests/e2e/harness.mjs';
import { storedMessages } from '../tests/e2e/program-data.mjs';
import { median, percentile } from './figures.mjs';
import { treeMemoryKiB, treeUniqueKiB } from './process-tree.mjs';
import { watchResponsiveness } from './responsiveness.mjs';
import { notifications, postAtRate, withProgram } from './road.mjs';

export const burstSize = 1000;
export const burstTimeoutMs = 60000;

export function burstRun(binaryPath, daemon, seed) {
  return withProgram(binaryPath, { shown: true, seed }, async (app, gotify) => {
    let from = daemon.calls.length;
    const steady = await postAtRate(gotify, { count: 50, perSecond: 20, label: 'Steady' });
    const steadySeen = await notifications(daemon, steady, { from });
    await sleep(3000);
    const pid = app.proc.pid;
    const pssBefore = treeMemoryKiB(pid, 'Pss');
    const uniqueBefore = treeUniqueKiB(pid);
    const watch = await watchResponsiveness(await app.page('main'));
    from = daemon.calls.length;
    const burst = await postAtRate(gotify, { count: burstSize, perSecond: 1000, label: 'Burst' });
    const seen = await notifications(daemon, burst, { from, timeout: burstTimeoutMs });
    await sleep(1000);
    const waited = await watch.stop();
    await sleep(5000); // time to give back what the burst took
    const pssAfter = treeMemoryKiB(pid, 'Pss');
    const uniqueAfter = treeUniqueKiB(pid);
    const storedIds = new Set((await storedMessages(app)).map((row) => row.id));
    return {
      steadyMedian: median(steadySeen.latencies),
      steadyP90: percentile(steadySeen.latencies, 90),
      postingMs: burst[burst.length - 1].at - burst[0].at,
      roundTrip: waited.roundTrip,
      timerLate: waited.timerLate,
      // Infinity: not every message was notified in time.
      lastPostToLastNotify:
        seen.notified === burstSize ? seen.lastAt - burst[burst.length - 1].at : Infinity,
      pssBeforeMiB: pssBefore / 1024,
      pssAfterMiB: pssAfter / 1024,
      uniqueBeforeMiB: uniqueBefore / 1024,
      uniqueAfterMiB: uniqueAfter / 1024,
      notified: seen.notified,
      repeated: seen.repeated,
      inOrder: seen.inOrder,
      stored: burst.filter((m) => storedIds.has(m.id)).length,
    };
  });
}
