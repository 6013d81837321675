// How long a script of a page waits to run, watched from outside through DevTools while the page
// works: the round trip of an empty evaluation every 20 ms, and the lateness of a 20 ms timer
// placed in the page.
import { preciseNow } from '../tests/e2e/fake-gotify.mjs';
import { sleep } from '../tests/e2e/harness.mjs';

const timerProbe = `(() => {
  const probe = { worst: 0, last: performance.now() };
  probe.timer = setInterval(() => {
    const now = performance.now();
    probe.worst = Math.max(probe.worst, now - probe.last - 20);
    probe.last = now;
  }, 20);
  globalThis.__benchTimerProbe = probe;
})()`;

/** Starts watching a puppeteer page; `stop()` resolves with the worst of each, in ms. */
export async function watchResponsiveness(page) {
  const session = await page.target().createCDPSession();
  await session.send('Runtime.evaluate', { expression: timerProbe });
  let watching = true;
  let worstRoundTrip = 0;
  const roundTrips = (async () => {
    while (watching) {
      const sent = preciseNow();
      await session.send('Runtime.evaluate', { expression: '0' });
      worstRoundTrip = Math.max(worstRoundTrip, preciseNow() - sent);
      await sleep(20);
    }
  })();
  return {
    async stop() {
      watching = false;
      await roundTrips;
      const { result } = await session.send('Runtime.evaluate', {
        expression: 'clearInterval(__benchTimerProbe.timer), __benchTimerProbe.worst',
        returnByValue: true,
      });
      await session.detach();
      return { roundTrip: worstRoundTrip, timerLate: result.value };
    },
  };
}
