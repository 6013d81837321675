import { createElement, type ReactNode } from 'react';
import type { Message } from '../client/types';
import { ExternalLink } from './ExternalLink';
import { findBracketSpans, replaceBracketSpans, type SpanPattern } from './markdownSpans';
import { bigImageUrl, extrasField } from './messageExtras';

type Classified = Pick<Message, 'extras' | 'message'>;

export function isMarkdownMessage(message: Pick<Message, 'extras'>): boolean {
  return extrasField(message, 'client::display', 'contentType') === 'text/markdown';
}

// The parser pairs each closing emphasis run with the open ones before it, so its time grows with
// the square of their number: past this many, a body would hold the window for seconds.
const emphasisRunLimit = 2000;

/** Whether the body has too many emphasis runs (of "*", "_" or "~") to be drawn as Markdown. */
export function tooManyEmphasisRuns(text: string): boolean {
  let runs = 0;
  for (let i = 0; i < text.length; i += 1) {
    const char = text[i];
    if ((char === '*' || char === '_' || char === '~') && text[i - 1] !== char) {
      runs += 1;
      if (runs > emphasisRunLimit) return true;
    }
  }
  return false;
}

const imageWithAddress: SpanPattern = { opener: '![', address: 'nonEmpty' };
const anyImage: SpanPattern = { opener: '![', address: 'any' };
const anyLink: SpanPattern = { opener: '[', address: 'any' };

export function hasImage(message: Classified): boolean {
  if (message.extras == null) return false;
  if (bigImageUrl(message)) return true;
  return (
    isMarkdownMessage(message) &&
    findBracketSpans(message.message ?? '', imageWithAddress).length > 0
  );
}

/** Longer than one list-row line can show. */
export function hasMore(message: Pick<Message, 'message'>): boolean {
  const body = message.message ?? '';
  return body.length > 140 || body.includes('\n');
}

const toLabel = (text: string, pattern: SpanPattern) =>
  replaceBracketSpans(text, pattern, (span) => span.label);

// After images and links, which become their text.
const inlineMarks: Array<[RegExp, string]> = [
  [/```[^\n]*\n?/g, ''],
  [/`([^`]+)`/g, '$1'],
  [/(\*\*|__)(.*?)\1/g, '$2'],
  [/(\*|_)(.*?)\1/g, '$2'],
  [/~~(.*?)~~/g, '$1'],
  [/^\s{0,3}#{1,6}\s+/gm, ''],
  [/^\s{0,3}>\s?/gm, ''],
  [/^\s{0,3}[-*+]\s+/gm, ''],
  [/^\s{0,3}\d+\.\s+/gm, ''],
  [/^\s{0,3}([-*_])\1{2,}\s*$/gm, ''],
];

/** A Markdown line as preview text: images become their alt text, links their text, marks go. */
export function stripMarkdownInline(text: string): string {
  return inlineMarks.reduce(
    (out, [pattern, replacement]) => out.replace(pattern, replacement),
    toLabel(toLabel(text, anyImage), anyLink),
  );
}

// Tested on the trimmed line: blanks at both ends of the expression made a long line of
// blanks cost time by the square of its length.
const imageCaptionLine =
  /^[*_~`>#-]*\s*(cover(?:\s+image)?|image|poster|thumbnail|screenshot)\s*[*_~`]*$/i;

/** A Markdown body for places that show its images apart or not at all. */
export function cleanMarkdownBody(
  text: string | null | undefined,
  { hasMedia }: { hasMedia: boolean },
): string {
  let body = replaceBracketSpans(text ?? '', anyImage, () => '');
  if (hasMedia) {
    // A lone "Cover image" line only labels the picture that is shown elsewhere.
    body = body
      .split('\n')
      .filter((line) => !imageCaptionLine.test(line.trim()))
      .join('\n');
  }
  return body.replace(/\n{3,}/g, '\n\n').trim();
}

/** Servers often escape angle brackets; Markdown needs "> " for quotes. No other entity. */
export function decodeAngleEntities(text: string): string {
  return text.replace(/&(?:lt|gt);/gi, (entity) => (entity[1].toLowerCase() === 'l' ? '<' : '>'));
}

const plainUrl = /https?:\/\/[^\s)<>]+/g;

export const inlineLinkClass = 'text-om-primary underline hover:opacity-80';

/** Plain text with its http(s) addresses as external links. */
export function linkify(text: string | null | undefined): ReactNode {
  if (!text) return text;
  const pieces: ReactNode[] = [];
  let last = 0;
  for (const match of text.matchAll(plainUrl)) {
    const start = match.index ?? 0;
    if (start > last) pieces.push(text.slice(last, start));
    const url = match[0];
    pieces.push(
      createElement(
        ExternalLink,
        {
          key: start,
          href: url,
          target: '_blank',
          rel: 'noopener noreferrer',
          className: inlineLinkClass,
        },
        url,
      ),
    );
    last = start + url.length;
  }
  if (last < text.length) pieces.push(text.slice(last));
  return pieces;
}
