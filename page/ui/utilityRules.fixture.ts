// For tests: what the page's Tailwind build makes of a set of classes, rule by rule, in the order
// the stylesheet has them (for rules of equal weight, the later one wins).
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import postcss from 'postcss';
import tailwindcss from 'tailwindcss';
import loadConfig from 'tailwindcss/loadConfig';

// From the module's path: under jsdom the global URL is not the one node's file functions know.
const configPath = join(dirname(fileURLToPath(import.meta.url)), '../../tailwind.config.js');

export interface UtilityRule {
  /** The class the rule was made for. */
  className: string;
  /** What the selector adds after the class: "" for the element itself, " *", " p", ":hover". */
  rest: string;
  declarations: Record<string, string>;
}

/** The utility rules of the classes, in stylesheet order. */
export async function utilityRules(classes: readonly string[]): Promise<UtilityRule[]> {
  const config = loadConfig(configPath);
  const result = await postcss([
    tailwindcss({ ...config, content: [{ raw: classes.join(' '), extension: 'html' }] }),
  ]).process('@tailwind utilities;', { from: undefined });
  // Longest first, so that "text-xs" is not taken for a rule of "text-x".
  const byLength = [...classes].sort((a, b) => b.length - a.length);
  const rules: UtilityRule[] = [];
  result.root.walkRules((rule) => {
    const selector = rule.selector.replace(/\\(.)/g, '$1');
    const className = byLength.find((name) => selector.startsWith(`.${name}`));
    if (className === undefined) return;
    const declarations: Record<string, string> = {};
    rule.walkDecls((decl) => {
      declarations[decl.prop] = decl.value;
    });
    rules.push({ className, rest: selector.slice(className.length + 1), declarations });
  });
  return rules;
}

/** A length of the build in pixels: px, rem (of 16 px) or em (of the given font size). */
export function lengthPx(value: string, fontPx: number): number {
  const match = /^([\d.]+)(px|rem|em)$/.exec(value);
  if (!match) throw new Error(`not a length: ${value}`);
  const size = Number(match[1]);
  return match[2] === 'px' ? size : size * (match[2] === 'rem' ? 16 : fontPx);
}
