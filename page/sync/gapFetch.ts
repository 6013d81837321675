// Catching up after a stream gap: the server's pages, newest first, back to the last id seen.
import type { GotifyClient } from '../client/client';
import type { Message } from '../client/types';
import type { RetentionPolicy } from '../store/retention';
import { gapPageSize } from './constants';
import { lowestId } from './messageLists';

/** More than the retention policy keeps is never fetched. */
export function gapFetchBound(policy: RetentionPolicy): number {
  return policy.mode === 'count' ? policy.max : Infinity;
}

/** Every message above `afterId` (newest first), following the paging until caught up. */
export async function fetchMessagesAfter(
  client: Pick<GotifyClient, 'listMessagesPage'>,
  afterId: number,
  bound: number,
): Promise<Message[]> {
  const found: Message[] = [];
  let since: number | undefined;
  for (;;) {
    const { messages, paging } = await client.listMessagesPage({ limit: gapPageSize, since });
    found.push(...messages.filter((m) => m.id > afterId));
    if (found.length >= bound) return found.slice(0, bound);
    const lowest = lowestId(messages);
    if (lowest === null || lowest <= afterId + 1 || paging.next === undefined) return found;
    // A server that does not move on would be asked for ever.
    if (paging.since <= 0 || (since !== undefined && paging.since >= since)) return found;
    since = paging.since;
  }
}
