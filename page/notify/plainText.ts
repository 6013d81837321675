// Notification bodies are plain text: the pop-up card and the desktop notification show no Markdown.
import { replaceBracketSpans } from '../content/markdownSpans';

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

// Order matters: emphasis is unwrapped before links are rewritten, and code before emphasis.
const markdownReductions: ReadonlyArray<(text: string) => string> = [
  replacing(/```[\s\S]*?```/g, ''),
  replacing(/`([^`]*)`/g, '$1'),
  replacing(/\*\*([^*]+)\*\*/g, '$1'),
  replacing(/\*([^*]+)\*/g, '$1'),
  replacing(/__([^_]+)__/g, '$1'),
  replacing(/_([^_]+)_/g, '$1'),
  images,
  links,
  replacing(/^>\s?/gm, ''),
  replacing(/^#{1,6}\s+/gm, ''),
  replacing(/^[*\-+]\s+/gm, '• '),
  replacing(/\n{3,}/g, '\n\n'),
];

export function markdownToPlainText(text: string): string {
  return markdownReductions.reduce((result, reduce) => reduce(result), text).trim();
}

const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff;

/** At most `max` code units: a longer text is cut, its trailing blanks dropped, and "…" appended. */
export function truncateText(text: string, max: number): string {
  if (text.length <= max) return text;
  let end = Math.max(0, max - 1);
  // Never leave half of a surrogate pair at the cut.
  if (end > 0 && isHighSurrogate(text.charCodeAt(end - 1))) end -= 1;
  return `${text.slice(0, end).trimEnd()}…`;
}

/** The pop-up body: Markdown reduced to plain text; a plain body is only cut. */
export function toastBodyText(text: string, isMarkdown: boolean): string {
  return truncateText(isMarkdown ? markdownToPlainText(text) : text, toastBodyMaxLength);
}
