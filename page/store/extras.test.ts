import { maxExtrasLength, parseExtras, serializeExtras } from './extras';

/** Extras whose JSON text is exactly `length` UTF-16 code units, with a surrogate pair in it. */
function extrasOfLength(length: number) {
  const extras = { k: '\u{1F600}' + 'a'.repeat(length - '{"k":""}'.length - 2) };
  expect(JSON.stringify(extras)).toHaveLength(length);
  expect(new TextEncoder().encode(JSON.stringify(extras)).length).toBe(length + 2);
  return extras;
}

describe('serializeExtras', () => {
  it.each([
    ['exactly the limit', maxExtrasLength, true],
    ['one code unit over', maxExtrasLength + 1, false],
  ])('stores extras of %s as text or NULL', (_name, length, stored) => {
    const extras = extrasOfLength(length);
    expect(serializeExtras(extras)).toBe(stored ? JSON.stringify(extras) : null);
  });

  const cyclic: Record<string, unknown> = {};
  cyclic.self = cyclic;
  it.each([
    ['absent', undefined],
    ['null', null],
    ['cyclic', cyclic],
    ['holding a BigInt', { n: BigInt(1) }],
  ])('gives NULL for extras %s', (_name, extras) => {
    expect(serializeExtras(extras)).toBeNull();
  });
});

describe('parseExtras', () => {
  it.each([
    [null, undefined],
    ['', undefined],
    ['{not json', undefined],
    ['42', undefined],
    ['"text"', undefined],
    ['null', undefined],
    ['{"a":{"b":1}}', { a: { b: 1 } }],
    ['[1,2]', [1, 2]],
  ])('reads %j as %j', (text, expected) => {
    expect(parseExtras(text)).toEqual(expected);
  });
});
