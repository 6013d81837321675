import { describe, expect, it } from 'vitest';
import type { Message } from '../client/types';
import { cleanMarkdownBody, hasImage, stripMarkdownInline } from './markdown';
import { findBracketSpans, type SpanPattern } from './markdownSpans';
import { extractMedia } from './media';

// The expressions the scan stands in for: it must find exactly what they match.
const reference: Array<[SpanPattern, RegExp]> = [
  [{ opener: '![', address: 'any' }, /!\[([^\]]*)\]\(([^)]*)\)/g],
  [{ opener: '![', address: 'nonEmpty' }, /!\[([^\]]*)\]\(([^)]+)\)/g],
  [{ opener: '[', address: 'any' }, /\[([^\]]*)\]\(([^)]*)\)/g],
  [{ opener: '![', address: 'titled' }, /!\[([^\]]*)\]\(([^\s)]+)(?:\s+["'][^)]*["'])?\)/g],
];

function referenceSpans(text: string, expression: RegExp) {
  return [...text.matchAll(expression)].map((match) => ({
    start: match.index,
    end: (match.index ?? 0) + match[0].length,
    label: match[1],
    address: match[2],
  }));
}

/** Small deterministic generator, so a failure names a reproducible text. */
function randomTexts(count: number, seed: number): string[] {
  const alphabet = ['!', '[', ']', '(', ')', ' ', '\n', '"', "'", 'x', '![', '](', 'a b'];
  let state = seed;
  const next = () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state;
  };
  return Array.from({ length: count }, () =>
    Array.from({ length: next() % 24 }, () => alphabet[next() % alphabet.length]).join(''),
  );
}

describe('findBracketSpans', () => {
  const fixed = [
    '![alt](https://x/a.png) and ![b](c "title") and [link](https://y)',
    "![a](b 't')![c](d)",
    "![a](b 'unclosed) ![c](d)",
    '![a](b "t"x) ![](e)',
    '[![nested](i.png)](https://z)',
    '![a]( b) ![a]() ![a](\tc\t"t")',
    '![a[b](c) [d]e](f)',
  ];
  it.each(reference)('finds what the expression matches (%o)', (pattern, expression) => {
    for (const text of [...fixed, ...randomTexts(3000, 7)])
      expect(findBracketSpans(text, pattern), JSON.stringify(text)).toEqual(
        referenceSpans(text, expression),
      );
  });
});

describe('hostile message bodies', () => {
  const markdown = (body: string): Message => ({
    id: 1,
    appid: 1,
    title: 'hostile',
    message: body,
    priority: 5,
    date: '2024-05-01T10:00:00Z',
    extras: {
      'client::display': { contentType: 'text/markdown' },
      'client::notification': { bigImageUrl: 'https://img.example/big.png' },
    },
  });
  const bodies = [
    ['unclosed image brackets', '!['.repeat(30_000)],
    ['unclosed image addresses', '![]('.repeat(15_000)],
    ['unclosed link addresses', '[]('.repeat(40_000)],
    ['unclosed image titles', "![](x '".repeat(9_000)],
    ['a line of blanks', ' '.repeat(60_000)],
  ];

  // Each of these took seconds to minutes and froze the window while a row or the pane drew.
  it.each(bodies)('%s: classified, cleaned and scanned', (_name, body) => {
    const message = markdown(body);
    const withoutBigImage = {
      ...message,
      extras: { 'client::display': { contentType: 'text/markdown' } },
    };
    expect(hasImage(withoutBigImage)).toBe(false);
    expect(extractMedia(message, null)).toHaveLength(1);
    expect(cleanMarkdownBody(body, { hasMedia: true })).toBe(body.trim());
    expect(stripMarkdownInline(body).length).toBeGreaterThan(0);
  });
});
