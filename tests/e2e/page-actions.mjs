// What the scenarios do on a page as a user would.
import { waitFor } from './harness.mjs';

/** The page's visible text. */
export const pageText = (page) => page.evaluate(() => document.body.innerText);

/** Clicks, with the real mouse, the element matching `selector` whose text is exactly `text`. */
export async function click(page, text, selector = 'button') {
  const handle = await waitFor(
    async () =>
      (
        await page.evaluateHandle(
          (t, s) => [...document.querySelectorAll(s)].find((e) => e.textContent.trim() === t),
          text,
          selector,
        )
      ).asElement(),
    { what: `the ${selector} "${text}"` },
  );
  await handle.click();
}

/** Clicks the settings tab with that label. */
export const tab = (page, label) => click(page, label, '[role="tab"]');

/**
 * Clicks the feed row of message `id` as a user would: scrolled into view and drawn first. A row
 * out of view is not laid out, so a click aimed at it before it is drawn lands elsewhere.
 */
export async function clickRow(page, id) {
  const selector = `li[data-row-id="${id}"] [role="button"]`;
  // A window without the focus draws what came at most once a second.
  await page.waitForSelector(selector, { timeout: 10_000 });
  await page.$eval(selector, (row) => row.scrollIntoView({ block: 'nearest' }));
  await nextFrames(page);
  await page.click(selector);
}

/** Waits until the page has drawn what it holds now: two frames from here. */
export const nextFrames = (page) =>
  page.evaluate(
    () => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))),
  );

/** Waits until the page has taken the theme "light" or "dark"; `what` names it in a failure. */
export const waitForTheme = (page, theme, what) =>
  waitFor(
    async () => (await page.evaluate(() => document.documentElement.dataset.theme)) === theme,
    {
      what,
    },
  );
