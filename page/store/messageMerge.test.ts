import type { Message } from '../client/types';
import {
  compareNewestFirst,
  insertLiveMessage,
  isNearDuplicate,
  isSameMessageDate,
  mergeBackfill,
  parseMessageDate,
} from './messageMerge';

const base = Date.UTC(2024, 4, 1, 10, 0, 0);
const at = (ms: number) => new Date(base + ms).toISOString();

function message(id: number, extra: Partial<Message> = {}): Message {
  return { id, appid: 1, title: 'Disk', message: 'full', priority: 5, date: at(0), ...extra };
}

describe('parseMessageDate', () => {
  it.each([
    ['2024-05-01T10:00:00Z', base],
    ['2024-05-01T10:00:00.250Z', base + 250],
    ['2024-05-01T12:00:00.123456789+02:00', base + 123],
    ['2024-05-01T05:30:00-04:30', base],
    ['2024-05-01T10:00Z', base],
    ['2024-05-01T10:00:00', null],
    ['2024-05-01', null],
    ['2024-02-30T10:00:00Z', null],
    ['2024-05-01T24:00:00Z', null],
    ['Wed, 01 May 2024 10:00:00 GMT', null],
    ['', null],
  ])('reads %j as %s', (text, expected) => {
    expect(parseMessageDate(text)).toBe(expected);
  });
});

describe('isSameMessageDate', () => {
  it.each([
    [
      'the stream and MySQL, one zone',
      '2024-05-01T12:00:00.123456789+02:00',
      '2024-05-01T12:00:00.123+02:00',
      true,
    ],
    [
      'the stream and PostgreSQL in UTC',
      '2024-05-01T12:00:00.123456789+02:00',
      '2024-05-01T10:00:00.123456Z',
      true,
    ],
    ['a second apart', '2024-05-01T10:00:00.000Z', '2024-05-01T10:00:01.000Z', true],
    ['just over a second apart', '2024-05-01T10:00:00.000Z', '2024-05-01T10:00:01.001Z', false],
    ['another day under one id', '2024-05-01T10:00:00Z', '2024-05-02T10:00:00Z', false],
    ['unparsable, the same text', 'garbage', 'garbage', true],
    ['unparsable beside a date', 'garbage', '2024-05-01T10:00:00Z', false],
  ])('%s: %s and %s are one date: %s', (_, a, b, same) => {
    expect(isSameMessageDate(a, b)).toBe(same);
    expect(isSameMessageDate(b, a)).toBe(same);
  });
});

describe('compareNewestFirst', () => {
  it('orders by date, then by id, with unparsable dates at the epoch', () => {
    const list = [
      message(1, { date: 'garbage' }),
      message(2, { date: at(0) }),
      message(3, { date: '1970-01-01T00:00:01Z' }),
      message(4, { date: at(0) }),
      message(5, { date: at(-60_000) }),
    ];
    expect([...list].sort(compareNewestFirst).map((m) => m.id)).toEqual([4, 2, 5, 3, 1]);
  });
});

describe('isNearDuplicate', () => {
  it.each([
    ['5,000 ms apart', message(2, { date: at(5000) }), true],
    ['5,000 ms earlier', message(2, { date: at(-5000) }), true],
    ['5,001 ms apart', message(2, { date: at(5001) }), false],
    ['texts with surrounding blanks', message(2, { title: ' Disk\n', message: '\tfull ' }), true],
    ['another application', message(2, { appid: 9 }), false],
    ['another title', message(2, { title: 'Disk!' }), false],
    ['another body', message(2, { message: 'empty' }), false],
    ['its own unparsable date', message(2, { date: 'soon' }), false],
    ['the same id', message(1, { date: at(1) }), false],
  ])('%s: %s', (_name, candidate, expected) => {
    expect(isNearDuplicate(candidate, [message(1)])).toBe(expected);
  });

  it('ignores listed messages whose date does not parse', () => {
    expect(isNearDuplicate(message(2), [message(1, { date: 'soon' })])).toBe(false);
  });
});

describe('insertLiveMessage', () => {
  const full = [
    message(30, { title: 'a' }),
    message(20, { title: 'b' }),
    message(10, { title: 'c' }),
  ];

  it('puts the message first, whatever its date, and drops the last of a full list', () => {
    const old = message(31, { title: 'new', date: '2001-01-01T00:00:00Z' });
    const result = insertLiveMessage(full, old, 3);
    expect(result).toEqual({ messages: [old, full[0], full[1]], inserted: true, duplicate: false });
    expect(full).toHaveLength(3);
  });

  it('returns the same list for a known id without looking for near-duplicates', () => {
    const result = insertLiveMessage(full, message(20, { title: 'a' }), 3);
    expect(result).toEqual({ messages: full, inserted: false, duplicate: false });
    expect(result.messages).toBe(full);
  });

  it('returns the same list for a near-duplicate', () => {
    const result = insertLiveMessage(full, message(40, { title: 'a', date: at(2000) }), 3);
    expect(result).toEqual({ messages: full, inserted: false, duplicate: true });
    expect(result.messages).toBe(full);
  });
});

describe('mergeBackfill', () => {
  const list = [
    message(3, { date: at(3000) }),
    message(2, { date: at(2000) }),
    message(1, { date: at(1000) }),
  ];

  it('returns the very same list when every fetched id is known, even above the cap', () => {
    expect(mergeBackfill(list, [message(2), message(1)], 2)).toBe(list);
  });

  it('sorts new messages in newest first and cuts to the cap', () => {
    const fetched = [
      message(5, { date: at(500) }),
      message(4, { date: at(4000) }),
      message(2),
      message(4),
    ];
    expect(mergeBackfill(list, fetched, 4).map((m) => m.id)).toEqual([4, 3, 2, 1]);
    expect(mergeBackfill(list, fetched, 10).map((m) => m.id)).toEqual([4, 3, 2, 1, 5]);
  });
});
