// Text cuts count UTF-16 units, as the screens' lengths do, but never keep half of a
// surrogate pair: a lone half draws as a replacement mark.

const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff;
const isLowSurrogate = (code: number) => code >= 0xdc00 && code <= 0xdfff;

/** The first `length` units, one fewer where the cut would split a surrogate pair. */
export function cutUnits(text: string, length: number): string {
  if (text.length <= length) return text;
  const end = Math.max(0, length);
  return text.slice(0, end > 0 && isHighSurrogate(text.charCodeAt(end - 1)) ? end - 1 : end);
}

/** The last `length` units, one fewer where the cut would split a surrogate pair. */
export function lastUnits(text: string, length: number): string {
  if (text.length <= length) return text;
  const start = text.length - Math.max(0, length);
  return text.slice(isLowSurrogate(text.charCodeAt(start)) ? start + 1 : start);
}
