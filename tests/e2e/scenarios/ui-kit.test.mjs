import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launchApp, sleep } from '../harness.mjs';

const out = join(dirname(fileURLToPath(import.meta.url)), '../out');
const kitScript = join(out, 'probes/kit/kit.js');

describe('UI kit in the real engine', () => {
  let app;
  let main;
  before(async () => {
    app = await launchApp();
    main = await app.page('main');
    // Evaluated over DevTools, which the page's policy does not govern; the kit itself uses the
    // page's own stylesheet.
    await main.evaluate(readFileSync(kitScript, 'utf8'));
    await main.waitForSelector('#kit-preview [data-kit-preview]');
  });
  after(async () => {
    await app?.close();
  });

  for (const theme of ['light', 'dark']) {
    it(`renders in the ${theme} theme`, async () => {
      await main.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
      await main.evaluate(() => {
        const menu = document.querySelector('#kit-preview details');
        if (menu) menu.open = true;
      });
      await sleep(300);
      const background = await main.evaluate(
        () => getComputedStyle(document.querySelector('#kit-preview')).backgroundColor,
      );
      assert.equal(background, theme === 'dark' ? 'rgb(35, 50, 53)' : 'rgb(216, 230, 232)');
      mkdirSync(out, { recursive: true });
      await main.screenshot({ path: join(out, `kit-${theme}.png`) });
    });
  }
});
