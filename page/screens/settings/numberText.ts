// What a typed number field holds. An empty or malformed text is no value at all (never 0).

const decimal = /^[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:e[+-]?\d+)?$/i;
const leadingInteger = /^[+-]?\d+/;

/** "2.5", "-3", "1e2"; null for "", "abc", "12px". */
export function parseDecimal(text: string): number | null {
  const trimmed = text.trim();
  if (!decimal.test(trimmed)) return null;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : null;
}

/** The leading digits: "12px" is 12, "12.7" is 12; null when there are none. */
export function parseLeadingInteger(text: string): number | null {
  const match = leadingInteger.exec(text.trim());
  return match ? Number(match[0]) : null;
}
