import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launchApp, sleep, waitFor } from '../harness.mjs';

const out = join(dirname(fileURLToPath(import.meta.url)), '../out');
const contentScript = join(out, 'probes/content/content.js');

describe('Markdown message in the real engine', () => {
  let app;
  let main;
  before(async () => {
    app = await launchApp();
    main = await app.page('main');
    await main.evaluate(readFileSync(contentScript, 'utf8'));
    await main.waitForSelector('#content-preview [data-content-preview]');
  });
  after(async () => {
    await app?.close();
  });

  it('renders table, task list, footnote and images', async () => {
    const shown = await waitFor(
      () =>
        main.evaluate(() => {
          const root = document.querySelector('#content-preview');
          const images = [...root.querySelectorAll('img')];
          if (images.length < 2 || !images.every((img) => img.complete && img.naturalWidth > 0))
            return null;
          return {
            headerCells: [...root.querySelectorAll('th')].map((th) => th.textContent),
            rows: root.querySelectorAll('tbody tr').length,
            checkboxes: [...root.querySelectorAll('input[type=checkbox]')].map((c) => c.checked),
            footnote: root.querySelector('section[data-footnotes] li')?.textContent.trim(),
            imageSources: images.map((img) => img.src.slice(0, img.src.indexOf(';'))),
            imageAlts: images.map((img) => img.alt),
            struck: root.querySelector('del')?.textContent,
            autolink: root.querySelector('a[href="https://status.example.test"]') !== null,
            scripts: root.querySelectorAll('script').length,
            literal: root.textContent.includes('<img src=x onerror=alert(1)>'),
          };
        }),
      { what: 'the rendered message with its images' },
    );
    assert.deepEqual(shown, {
      headerCells: ['host', 'size', 'state'],
      rows: 2,
      checkboxes: [true, false],
      footnote: 'Kept for 30 days. ↩',
      imageSources: ['data:image/svg+xml', 'data:image/svg+xml'],
      imageAlts: ['throughput', 'Backup finished'],
      struck: 'failed',
      autolink: true,
      scripts: 0,
      literal: true,
    });
  });

  it('draws an emoji with the installed font, not the embedded copy', async () => {
    await main.evaluate(async () => {
      const bell = document.createElement('span');
      bell.id = 'emoji-probe';
      bell.textContent = '\u{1F515}';
      document.body.append(bell);
      await document.fonts.load('16px "Noto Color Emoji"', bell.textContent);
    });
    // A downloaded web font is a "custom" font to the engine; the installed one is a platform font.
    const session = await main.target().createCDPSession();
    await session.send('DOM.enable');
    await session.send('CSS.enable');
    const { root } = await session.send('DOM.getDocument');
    const { nodeId } = await session.send('DOM.querySelector', {
      nodeId: root.nodeId,
      selector: '#emoji-probe',
    });
    const { fonts } = await session.send('CSS.getPlatformFontsForNode', { nodeId });
    await session.detach();
    await main.evaluate(() => document.getElementById('emoji-probe').remove());
    assert.deepEqual(
      fonts.map((font) => [font.familyName, font.isCustomFont]),
      [['Noto Color Emoji', false]],
    );
  });

  for (const theme of ['light', 'dark']) {
    it(`screenshot in the ${theme} theme`, async () => {
      await main.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
      await sleep(300);
      mkdirSync(out, { recursive: true });
      await main.screenshot({ path: join(out, `content-${theme}.png`) });
    });
  }
});
