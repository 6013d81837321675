import { previewLine, previewMarkdownSource } from './previewLine';

describe('previewLine', () => {
  const emoji = '😀'; // two UTF-16 units
  it.each([
    ['turns every white-space run into one blank and trims', '  a \t b\n\n c\u00a0 ', 'a b c'],
    ['keeps a short text', 'short', 'short'],
    ['cuts at 140 units', 'x'.repeat(150), 'x'.repeat(140)],
    [
      'keeps a pair that ends exactly at 140',
      'x'.repeat(138) + emoji + 'yy',
      'x'.repeat(138) + emoji,
    ],
    ['never keeps half of a pair', 'x'.repeat(139) + emoji + 'y', 'x'.repeat(139)],
    ['cuts after the blanks are folded', 'a' + ' '.repeat(200) + 'b', 'a b'],
  ])('%s', (_name, text, expected) => {
    expect(previewLine(text)).toBe(expected);
  });
});

describe('previewMarkdownSource', () => {
  it.each([
    ['a heading', '## Build **failed**', 'Build **failed**'],
    ['a quote holding a list item', '> - quoted item', 'quoted item'],
    ['an ordered item', '12) twelfth', 'twelfth'],
    ['inline marks stay for the renderer', '*only* `this`', '*only* `this`'],
    ['a hash without a blank is text', '#hashtag', '#hashtag'],
    ['cut for the renderer', `# ${'x'.repeat(1500)}`, 'x'.repeat(1000)],
  ])('%s', (_name, line, expected) => {
    expect(previewMarkdownSource(line)).toBe(expected);
  });
});
