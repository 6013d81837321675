export const previewLength = 140;

/**
 * The most of a Markdown first line a row renders. The box shows one line; the rest leaves room
 * for markup such as a long link address. The renderer's time grows with the square of a line
 * dense in emphasis marks, so one long hostile line would freeze the feed at every start.
 */
export const previewMarkdownLength = 1000;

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
