// Notification bodies are plain text: the pop-up card and the desktop notification show no Markdown.
import { replaceBracketSpans } from '../content/markdownSpans';
import { cutUnits } from '../shared/textCut';

/** The longest body of a pop-up payload, in UTF-16 code units. */
export const toastBodyMaxLength = 280;
/** The longest body of a native notification, in UTF-16 code units. */
export const nativeBodyMaxLength = 280;

const replacing =
  (pattern: RegExp, replacement: string) =>
  (text: string): string =>
    text.replace(pattern, replacement);

// Images and links by a scan: an expression retries every bracket and rescans the rest of the body.
const images = (text: string) =>
  replaceBracketSpans(text, { opener: '![', address: 'any' }, (span) => span.label);
const links = (text: string) =>
  replaceBracketSpans(text, { opener: '[', address: 'nonEmpty' }, (span) =>
    span.label ? `${span.label} (${span.address})` : text.slice(span.start, span.end),
  );

// Order matters: bullets are marked before emphasis, so two "*" items are not read as one
// italic run; emphasis is unwrapped before links are rewritten, and code before emphasis.
const markdownReductions: ReadonlyArray<(text: string) => string> = [
  replacing(/```[\s\S]*?```/g, ''),
  replacing(/^([ \t]*)[*\-+][ \t]+/gm, '$1• '),
  replacing(/`([^`]*)`/g, '$1'),
  replacing(/\*\*([^*]+)\*\*/g, '$1'),
  replacing(/\*([^*]+)\*/g, '$1'),
  replacing(/__([^_]+)__/g, '$1'),
  replacing(/_([^_]+)_/g, '$1'),
  images,
  links,
  replacing(/^>\s?/gm, ''),
  replacing(/^#{1,6}\s+/gm, ''),
  replacing(/\n{3,}/g, '\n\n'),
];

export function markdownToPlainText(text: string): string {
  return markdownReductions.reduce((result, reduce) => reduce(result), text).trim();
}

/** At most `max` code units: a longer text is cut, its trailing blanks dropped, and "…" appended. */
export function truncateText(text: string, max: number): string {
  if (text.length <= max) return text;
  return `${cutUnits(text, max - 1).trimEnd()}…`;
}

/** The pop-up body: Markdown reduced to plain text; a plain body is only cut. */
export function toastBodyText(text: string, isMarkdown: boolean): string {
  return truncateText(isMarkdown ? markdownToPlainText(text) : text, toastBodyMaxLength);
}
