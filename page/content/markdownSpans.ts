// Markdown images and links found by a scan instead of a regular expression. The expressions
// retried every "![" and rescanned the rest of the body each time, so one message of a few
// thousand unclosed brackets froze the window for seconds; here every stretch is read once.

export interface BracketSpan {
  start: number;
  end: number;
  /** The text between the brackets: alt text or link text. */
  label: string;
  address: string;
}

export type AddressForm =
  /** `(anything but ")")` */
  | 'any'
  /** `(at least one character but ")")` */
  | 'nonEmpty'
  /** `(no blanks)`, optionally followed by a quoted title */
  | 'titled';

export interface SpanPattern {
  opener: '![' | '[';
  address: AddressForm;
}

const whiteSpace = /\s/;
const isBlank = (char: string) => whiteSpace.test(char);
const isQuote = (char: string) => char === '"' || char === "'";

/**
 * The first index at or after `from` whose character passes the test, or -1. Remembers its
 * last answer: the stretch before it holds no such character, so rising `from` values inside
 * it cost nothing.
 */
function finder(text: string, test: (char: string) => boolean): (from: number) => number {
  let scannedFrom = -1;
  let found = -1;
  return (from) => {
    if (scannedFrom >= 0 && from >= scannedFrom && (found < 0 || from <= found)) return found;
    let index = from;
    while (index < text.length && !test(text[index])) index += 1;
    scannedFrom = from;
    found = index < text.length ? index : -1;
    return found;
  };
}

/** Every span of the pattern, left to right and not overlapping, as the global match would. */
export function findBracketSpans(text: string, { opener, address }: SpanPattern): BracketSpan[] {
  const nextCloseBracket = finder(text, (char) => char === ']');
  const nextCloseParen = finder(text, (char) => char === ')');
  const nextBlankOrParen = finder(text, (char) => char === ')' || isBlank(char));
  const nextNonBlank = finder(text, (char) => !isBlank(char));

  // The index just past the address part that starts at `from` (after the "("), or -1.
  const addressEnd = (from: number): number => {
    if (address !== 'titled') {
      const paren = nextCloseParen(from);
      return paren < 0 || (address === 'nonEmpty' && paren === from) ? -1 : paren + 1;
    }
    const stop = nextBlankOrParen(from);
    if (stop <= from) return -1;
    if (text[stop] === ')') return stop + 1;
    const quote = nextNonBlank(stop);
    if (quote < 0 || !isQuote(text[quote])) return -1;
    const paren = nextCloseParen(quote + 1);
    return paren > quote + 1 && isQuote(text[paren - 1]) ? paren + 1 : -1;
  };

  const spans: BracketSpan[] = [];
  let from = 0;
  for (;;) {
    const start = text.indexOf(opener, from);
    if (start < 0) return spans;
    const close = nextCloseBracket(start + opener.length);
    if (close < 0) return spans;
    const end = text[close + 1] === '(' ? addressEnd(close + 2) : -1;
    if (end < 0) {
      from = start + 1;
      continue;
    }
    const addressStop = address === 'titled' ? nextBlankOrParen(close + 2) : end - 1;
    spans.push({
      start,
      end,
      label: text.slice(start + opener.length, close),
      address: text.slice(close + 2, addressStop),
    });
    from = end;
  }
}

/** The text with each span replaced. */
export function replaceBracketSpans(
  text: string,
  pattern: SpanPattern,
  replacement: (span: BracketSpan) => string,
): string {
  let out = '';
  let last = 0;
  for (const span of findBracketSpans(text, pattern)) {
    out += text.slice(last, span.start) + replacement(span);
    last = span.end;
  }
  return out + text.slice(last);
}
