import { markdownToPlainText, toastBodyText, truncateText } from './plainText';

describe('markdownToPlainText', () => {
  it.each([
    ['fenced code goes with its content', 'before\n```js\nlet x;\n```\nafter', 'before\n\nafter'],
    ['inline code is unwrapped', 'run `ls -l` now', 'run ls -l now'],
    ['bold and italic of both kinds', '**a** *b* __c__ _d_', 'a b c d'],
    ['an image becomes its alt text', '![a cat](cat.png) here', 'a cat here'],
    ['an image without alt text leaves nothing', 'x ![](cat.png)', 'x'],
    [
      'a link keeps its address',
      'see [docs](https://e.example/d)',
      'see docs (https://e.example/d)',
    ],
    [
      'underscores in a link address are taken as emphasis first',
      '[x](https://e.example/a_b_c)',
      'x (https://e.example/abc)',
    ],
    ['quote marks', '> quoted\n>tight', 'quoted\ntight'],
    ['heading marks', '## Title\ntext', 'Title\ntext'],
    [
      'a list keeps one line per item, whatever its marks',
      'Steps:\n- check logs\n* restart **now**\n+ wait\n  - nested\n1. count',
      'Steps:\n• check logs\n• restart now\n• wait\n  • nested\n1. count',
    ],
    ['paragraphs keep their lines', 'first\nsecond\n\nthird', 'first\nsecond\n\nthird'],
    ['emphasis at a line start is no bullet', '*only* this\n**bold** too', 'only this\nbold too'],
    ['blank-line runs shortened', 'a\n\n\n\nb', 'a\n\nb'],
    ['trimmed at both ends', ' \n text \n\n', 'text'],
    ['an empty link label stays as it is', 'a [](b) c', 'a [](b) c'],
    ['a bracket inside a link label', '[[a](b)', '[a (b)'],
  ])('%s', (_name, text, expected) => {
    expect(markdownToPlainText(text)).toBe(expected);
  });

  // Each of these once cost seconds of the page's only thread, on every message that came in.
  it.each([
    ['unclosed image openers', '!['.repeat(50_000)],
    ['unclosed link labels', '[a'.repeat(50_000)],
    ['labels whose address never closes', '[a]('.repeat(30_000)],
  ])('reduces a body of %s in one pass', (_name, text) => {
    expect(markdownToPlainText(text)).toBe(text);
  });
});

describe('the 280-unit cut', () => {
  const a = (n: number) => 'a'.repeat(n);

  it.each([
    ['280 units stay whole', a(280), false, a(280)],
    ['281 units keep 279 and get an ellipsis', a(281), false, `${a(279)}…`],
    ['blanks before the cut are dropped', `${a(270)}${' '.repeat(20)}`, false, `${a(270)}…`],
    ['a plain body keeps its leading blanks', ' \n **x**', false, ' \n **x**'],
    ['Markdown is reduced and trimmed first', `  **${a(278)}**`, true, a(278)],
    ['Markdown still too long after reduction', `**${a(281)}**`, true, `${a(279)}…`],
    ['no half surrogate pair at the cut', `${a(278)}😀b`, false, `${a(278)}…`],
  ])('%s', (_name, text, isMarkdown, expected) => {
    expect(toastBodyText(text, isMarkdown)).toBe(expected);
  });

  it('truncateText cuts to any maximum', () => {
    expect(truncateText('hello world', 7)).toBe('hello…');
    expect(truncateText('hello', 5)).toBe('hello');
  });
});
