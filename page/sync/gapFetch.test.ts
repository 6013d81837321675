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
