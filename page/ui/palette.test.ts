// @vitest-environment node
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import postcss from 'postcss';
import tailwindcss from 'tailwindcss';
import loadConfig from 'tailwindcss/loadConfig';

const stylesPath = fileURLToPath(new URL('../styles.css', import.meta.url));
const configPath = fileURLToPath(new URL('../../tailwind.config.js', import.meta.url));

const classes = [
  'bg-om-bg',
  'bg-om-surface',
  'bg-om-surface-muted',
  'border-om-border',
  'text-om-text',
  'text-om-text-muted',
  'ring-om-primary/40',
  'bg-om-accent/15',
  'bg-om-danger',
  'text-om-success',
  'text-om-warning',
  'rounded-om',
  'font-brand',
  'font-sans',
  'font-mono',
  'dark:bg-om-surface',
];

async function buildCss(): Promise<string> {
  const config = loadConfig(configPath);
  const css = readFileSync(stylesPath, 'utf8');
  const result = await postcss([
    tailwindcss({ ...config, content: [{ raw: classes.join(' '), extension: 'html' }] }),
  ]).process(css, { from: stylesPath });
  return result.css;
}

function declaredVars(block: string): Set<string> {
  return new Set(Array.from(block.matchAll(/(--[\w-]+)\s*:/g), (match) => match[1]));
}

function ruleBody(css: string, selector: string): string {
  const start = css.indexOf(`${selector} {`);
  expect(start, selector).toBeGreaterThanOrEqual(0);
  return css.slice(start, css.indexOf('}', start));
}

describe('palette and Tailwind wiring', () => {
  it('every token a kit class uses is defined for light and dark alike', async () => {
    const css = await buildCss();
    const light = declaredVars(ruleBody(css, ':root'));
    const dark = declaredVars(ruleBody(css, ":root[data-theme='dark'],\n  :root.dark"));
    const used = new Set(
      Array.from(css.matchAll(/var\((--(?:om|radius|font)[\w-]*)\)/g), (m) => m[1]),
    );
    expect(used.size).toBeGreaterThan(10);
    for (const name of used) expect(light, name).toContain(name);
    const palette = Array.from(light).filter((name) => name.startsWith('--om-'));
    expect(palette).toHaveLength(11);
    expect(Array.from(dark).sort()).toEqual(palette.sort());
  });

  it('palette classes keep their opacity, as Chromium 102 has no color-mix()', async () => {
    const css = await buildCss();
    expect(css).toContain('rgb(var(--om-primary) / 0.4)');
    expect(css).toContain('rgb(var(--om-accent) / 0.15)');
    expect(css).not.toContain('color-mix(');
  });

  it('dark utilities follow both the data-theme attribute and the dark class', async () => {
    const css = await buildCss();
    expect(css).toContain(':is(.dark *)');
    expect(css).toContain(':is([data-theme="dark"] *)');
  });

  it('every font stack ends in the emoji font before its generic family', () => {
    const css = readFileSync(stylesPath, 'utf8');
    const stacks = Array.from(css.matchAll(/--font-[\w-]+:([^;]+);/g), (match) => match[1]);
    expect(stacks).toHaveLength(4);
    for (const stack of stacks) {
      const families = stack.split(',').map((family) => family.trim());
      expect(families.slice(-2)[0], stack).toBe("'Noto Color Emoji'");
    }
  });
});
