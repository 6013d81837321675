export const previewLength = 140;

/** Cut to `length` UTF-16 units, one shorter where the cut would split a surrogate pair. */
export function cutUnits(text: string, length: number): string {
  if (text.length <= length) return text;
  const last = text.charCodeAt(length - 1);
  return text.slice(0, last >= 0xd800 && last <= 0xdbff ? length - 1 : length);
}

/** One line: white-space runs as one blank, trimmed, at most 140 units. */
export function previewLine(text: string): string {
  return cutUnits(text.replace(/\s+/g, ' ').trim(), previewLength);
}
