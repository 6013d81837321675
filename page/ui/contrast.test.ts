// @vitest-environment node
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { toastBadgeBackgrounds } from '../toast/toastBadge';
import { buttonVariantClasses, type ButtonVariant } from './Button';
import { utilityRules, type UtilityRule } from './utilityRules.fixture';

type Rgb = [number, number, number];
type Theme = 'light' | 'dark';

const css = readFileSync(fileURLToPath(new URL('../styles.css', import.meta.url)), 'utf8');

function tokens(selector: string): Map<string, Rgb> {
  const start = css.indexOf(`${selector} {`);
  const block = css.slice(start, css.indexOf('}', start));
  const found = new Map<string, Rgb>();
  for (const [, name, r, g, b] of block.matchAll(/--om-([\w-]+):\s*(\d+) (\d+) (\d+);/g))
    found.set(name, [Number(r), Number(g), Number(b)]);
  return found;
}

const palettes: Record<Theme, Map<string, Rgb>> = {
  light: tokens(':root'),
  dark: tokens(":root[data-theme='dark'],\n  :root.dark"),
};

function channel(value: number): number {
  const c = value / 255;
  return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

function luminance([r, g, b]: Rgb): number {
  return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

function contrast(a: Rgb, b: Rgb): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

function over(top: Rgb, alpha: number, under: Rgb): Rgb {
  return top.map((c, i) => c * alpha + under[i] * (1 - alpha)) as Rgb;
}

function rgba(text: string): [Rgb, number] {
  const [r, g, b, a] = (text.match(/[\d.]+/g) ?? []).map(Number);
  return [[r, g, b], a];
}

/** A colour named by token, "white", "tone/alpha over surface" or "toast-badge:tone". */
function colour(theme: Theme, name: string): Rgb {
  if (name === 'white') return [255, 255, 255];
  const tint = name.match(/^([\w-]+)\/(\d+) over ([\w-]+)$/);
  if (tint) return over(colour(theme, tint[1]), Number(tint[2]) / 100, colour(theme, tint[3]));
  const badge = name.match(/^toast-badge:(\w+)$/);
  if (badge) {
    const [rgb, alpha] = rgba(
      toastBadgeBackgrounds[badge[1] as keyof typeof toastBadgeBackgrounds],
    );
    return over(rgb, alpha, colour(theme, 'surface'));
  }
  const token = palettes[theme].get(name);
  if (!token) throw new Error(`no token ${name} in the ${theme} theme`);
  return token;
}

const surfaces = ['bg', 'surface', 'surface-muted'];
const tones = ['primary', 'accent', 'danger', 'success', 'warning'];
// Every text here is small; icons, bars and dots (3:1) are the same tones, so they pass too.
const text = 4.5;

// [foreground, background, least contrast]: the same pairs for both themes, unless marked.
const pairs: [string, string, number, Theme?][] = [
  // Body, muted and tone texts on every surface: rows, panes, cards, the header, selected rows.
  ...['text', 'text-muted', ...tones].flatMap((fg) =>
    surfaces.map((bg): [string, string, number] => [fg, bg, text]),
  ),
  // Badges and tinted banners: a tone's text on its own tint.
  ...tones.flatMap((tone) =>
    ['surface', 'bg'].map((under): [string, string, number] => [
      tone,
      `${tone}/15 over ${under}`,
      text,
    ]),
  ),
  // The toast card's priority badges.
  ...['primary', 'accent', 'warning', 'danger'].map((tone): [string, string, number] => [
    tone,
    `toast-badge:${tone}`,
    text,
  ]),
  ['text-muted', 'toast-badge:neutral', text],
];

const cases = (['light', 'dark'] as const).flatMap((theme) =>
  pairs
    .filter(([, , , only]) => only === undefined || only === theme)
    .map(([fg, bg, least]) => [theme, fg, bg, least] as const),
);

describe('palette contrast', () => {
  it.each(cases)('%s: %s on %s reads at %s:1 or more', (theme, fg, bg, least) => {
    expect(contrast(colour(theme, fg), colour(theme, bg))).toBeGreaterThanOrEqual(least);
  });
});

type ButtonState = 'rest' | 'hover' | 'active';
const darkTheme = ':is([data-theme="dark"] *)';

/**
 * The declarations a button's rules give it in a theme and state: a rule for the state or the
 * dark theme weighs more than a plain one, and of equal weight the later one wins.
 */
function applied(rules: readonly UtilityRule[], theme: Theme, state: ButtonState) {
  const matching = rules.flatMap((rule) => {
    let rest = rule.rest;
    let weight = 0;
    if (rest.endsWith(darkTheme)) {
      if (theme !== 'dark') return [];
      rest = rest.slice(0, -darkTheme.length);
      weight += 1;
    }
    if (rest !== '' && rest !== `:${state}`) return [];
    if (rest !== '') weight += 1;
    return [{ weight, declarations: rule.declarations }];
  });
  matching.sort((a, b) => a.weight - b.weight);
  return Object.assign({}, ...matching.map((m) => m.declarations)) as Record<string, string>;
}

/** A colour the build wrote ("rgb(var(--om-x) / a)", "rgb(255 255 255 / a)") laid over `under`. */
function paint(theme: Theme, value: string, given: Record<string, string>, under: Rgb): Rgb {
  if (value === 'transparent') return under;
  const parts = /^rgb\((.+) \/ (.+)\)$/.exec(value);
  if (!parts) throw new Error(`no colour in ${value}`);
  const token = /^var\(--om-([\w-]+)\)$/.exec(parts[1]);
  const rgb = token ? colour(theme, token[1]) : (parts[1].split(' ').map(Number) as Rgb);
  const variable = /^var\((--[\w-]+), ([\d.]+)\)$/.exec(parts[2]);
  const alpha = Number(variable ? (given[variable[1]] ?? variable[2]) : parts[2]);
  return over(rgb, alpha, under);
}

const variants = Object.keys(buttonVariantClasses) as ButtonVariant[];
const buttonCases = variants.flatMap((variant) =>
  (['light', 'dark'] as const).flatMap((theme) =>
    (['rest', 'hover', 'active'] as const).flatMap((state) =>
      surfaces.map((surface) => [variant, theme, state, surface] as const),
    ),
  ),
);

// The label and background each variant's classes really give it, as the page's build writes
// them, on each surface a button stands on.
describe('button contrast', () => {
  const rules = new Map<ButtonVariant, UtilityRule[]>();
  beforeAll(async () => {
    for (const variant of variants)
      rules.set(variant, await utilityRules(buttonVariantClasses[variant].split(' ')));
  });

  it.each(buttonCases)(
    '%s in %s, %s, on %s: its label reads at 4.5:1 or more',
    (variant, theme, state, surface) => {
      const given = applied(rules.get(variant)!, theme, state);
      expect(given.color, 'a label colour').toBeDefined();
      const background = paint(
        theme,
        given['background-color'] ?? 'transparent',
        given,
        colour(theme, surface),
      );
      const label = paint(theme, given.color, given, background);
      expect(contrast(label, background)).toBeGreaterThanOrEqual(text);
    },
  );
});
