// @vitest-environment node
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import postcss from 'postcss';
import tailwindcss from 'tailwindcss';
import loadConfig from 'tailwindcss/loadConfig';

const stylesPath = fileURLToPath(new URL('./styles.css', import.meta.url));
const configPath = fileURLToPath(new URL('../tailwind.config.js', import.meta.url));

/** The selector without escapes, attribute values and pseudo-class arguments. */
function bareSelector(selector: string): string {
  return selector
    .replace(/\\./g, '')
    .replace(/\[[^\]]*\]/g, '')
    .replace(/\([^()]*\)/g, '()');
}

describe("the page's stylesheet, built from every class the page uses", () => {
  // A rule that matches through a sibling (or :has) makes the engine restyle a whole list when
  // one item is inserted: a message arriving at the top of a long feed would restyle every row.
  it('has no rule that matches through a sibling or :has()', async () => {
    const config = loadConfig(configPath);
    const source = readFileSync(stylesPath, 'utf8');
    const result = await postcss([tailwindcss(config)]).process(source, { from: stylesPath });
    const offending: string[] = [];
    result.root.walkRules((rule) => {
      for (const selector of rule.selectors) {
        if (/[~+]|:has\(/.test(bareSelector(selector))) offending.push(selector);
      }
    });
    expect(offending).toEqual([]);
  });
});
