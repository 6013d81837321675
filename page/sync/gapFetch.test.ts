import type { Message, MessagePage } from '../client/types';
import { fetchMessagesAfter, gapFetchBound } from './gapFetch';

/** A server holding ids 1..`newest`, paged as Gotify pages: ids below `since`, newest first. */
function pagedServer(newest: number) {
  const asked: Array<number | undefined> = [];
  const client = {
    async listMessagesPage({ limit, since }: { limit: number; since?: number }) {
      asked.push(since);
      const top = (since ?? newest + 1) - 1;
      const messages = Array.from({ length: Math.min(limit, top) }, (_, i) => ({
        id: top - i,
      })) as Message[];
      const last = messages[messages.length - 1];
      const page: MessagePage = {
        messages,
        paging: { since: last?.id ?? 0, limit, size: messages.length },
      };
      if (last && last.id > 1) page.paging.next = 'more';
      return page;
    },
  };
  return { client, asked };
}

describe('a catch-up', () => {
  it.each([
    ['no retention limit', { mode: 'off' } as const, 10_000],
    ['a day limit', { mode: 'days', days: 30 } as const, 10_000],
    ['a count limit below the cap', { mode: 'count', max: 250 } as const, 250],
    ['a count limit above the cap', { mode: 'count', max: 50_000 } as const, 10_000],
  ])('with %s takes the newest ones, no more than its bound', async (_, policy, taken) => {
    const { client, asked } = pagedServer(30_000);
    const found = await fetchMessagesAfter(client, 0, { bound: gapFetchBound(policy) });
    expect(found).toHaveLength(taken);
    expect(found[0].id).toBe(30_000);
    expect(asked.length).toBe(Math.ceil(taken / 100));
  });

  it('starts below the given id with the first page size asked for', async () => {
    const { client, asked } = pagedServer(500);
    const found = await fetchMessagesAfter(client, 120, { bound: 10_000, below: 300 });
    expect(found.map((m) => m.id)).toEqual(Array.from({ length: 179 }, (_, i) => 299 - i));
    expect(asked).toEqual([300, 200]);
  });
});

describe('a catch-up from a server whose pages do not follow its paging', () => {
  /** Every page holds `messages(since)` and points one id further down. */
  function brokenServer(messages: (since: number | undefined) => Message[]) {
    const asked: Array<number | undefined> = [];
    const client = {
      async listMessagesPage({ limit, since }: { limit: number; since?: number }) {
        asked.push(since);
        const page: MessagePage = {
          messages: messages(since),
          paging: { since: (since ?? 1_000) - 1, limit, size: 100, next: 'more' },
        };
        return page;
      },
    };
    return { client, asked };
  }
  const ids = (from: number, to: number) =>
    Array.from({ length: to - from + 1 }, (_, i) => ({ id: to - i }) as Message);

  beforeEach(() => void vi.spyOn(console, 'warn').mockImplementation(() => undefined));
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['repeats the same messages', () => ids(500, 599), [undefined, 999], [599, 500]],
    [
      'holds ids at or above the one it was asked below',
      (since: number | undefined) => (since === undefined ? ids(500, 599) : ids(900, 999)),
      [undefined, 999],
      [599, 500],
    ],
  ])('that %s ends with one warning', async (_, messages, askedFor, range) => {
    const { client, asked } = brokenServer(messages);
    const found = await fetchMessagesAfter(client, 10, { bound: 10_000 });
    expect(asked).toEqual(askedFor);
    expect(found.map((m) => m.id)).toEqual(ids(range[1], range[0]).map((m) => m.id));
    expect(vi.mocked(console.warn).mock.calls.filter((c) => c[0] === '[gotify]')).toHaveLength(1);
  });
});
