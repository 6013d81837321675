// Notification bodies are plain text: the pop-up card and the desktop notification show no Markdown.

/** The longest body of a pop-up payload, in UTF-16 code units. */
export const toastBodyMaxLength = 280;
/** The longest body of a native notification, in UTF-16 code units. */
export const nativeBodyMaxLength = 280;

// Order matters: emphasis is unwrapped before links are rewritten, and code before emphasis.
const markdownReplacements: ReadonlyArray<readonly [RegExp, string]> = [
  [/```[\s\S]*?```/g, ''],
  [/`([^`]*)`/g, '$1'],
  [/\*\*([^*]+)\*\*/g, '$1'],
  [/\*([^*]+)\*/g, '$1'],
  [/__([^_]+)__/g, '$1'],
  [/_([^_]+)_/g, '$1'],
  [/!\[([^\]]*)\]\([^)]*\)/g, '$1'],
  [/\[([^\]]+)\]\(([^)]+)\)/g, '$1 ($2)'],
  [/^>\s?/gm, ''],
  [/^#{1,6}\s+/gm, ''],
  [/^[*\-+]\s+/gm, '• '],
  [/\n{3,}/g, '\n\n'],
];

export function markdownToPlainText(text: string): string {
  return markdownReplacements
    .reduce((result, [pattern, replacement]) => result.replace(pattern, replacement), text)
    .trim();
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
