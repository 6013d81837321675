import { cutUnits, lastUnits } from './textCut';

const pair = '😀'; // two UTF-16 units

describe('text cuts', () => {
  it.each([
    ['a short text stays whole', 'abc', 5, 'abc', 'abc'],
    ['a plain text is cut to the length', 'abcdef', 4, 'abcd', 'cdef'],
    ['a pair split at the cut is left out', `ab${pair}cd`, 3, 'ab', 'cd'],
    ['a pair that fits is kept', `a${pair}b`, 3, `a${pair}`, `${pair}b`],
    ['nothing is nothing', `${pair}`, 0, '', ''],
  ])('%s', (_name, text, length, head, tail) => {
    expect(cutUnits(text, length)).toBe(head);
    expect(lastUnits(text, length)).toBe(tail);
  });
});
