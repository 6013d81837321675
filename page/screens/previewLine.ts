import { cutUnits } from '../shared/textCut';

export const previewLength = 140;

/**
 * The most of a Markdown first line a row renders. The box shows one line; the rest leaves room
 * for markup such as a long link address. The renderer's time grows with the square of a line
 * dense in emphasis marks, so one long hostile line would freeze the feed at every start.
 */
const previewMarkdownLength = 1000;

/** One line: white-space runs as one blank, trimmed, at most 140 units. */
export function previewLine(text: string): string {
  return cutUnits(text.replace(/\s+/g, ' ').trim(), previewLength);
}

// Marks that would make a block of a row's one Markdown line: headings, quotes, list items.
const blockMarks = /^\s{0,3}(?:#{1,6}\s+|>\s?|[-*+]\s+|\d+[.)]\s+)+/;

/** A row's Markdown line as inline text at the row's own size, cut for the renderer. */
export function previewMarkdownSource(line: string): string {
  return cutUnits(line.replace(blockMarks, ''), previewMarkdownLength);
}
