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
