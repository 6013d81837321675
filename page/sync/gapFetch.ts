// Catching up with the server: its pages, newest first, back to the last id known.
import type { GotifyClient } from '../client/client';
import type { Message } from '../client/types';
import type { RetentionPolicy } from '../store/retention';
import { logWarn } from '../shared/log';
import { catchUpLimit, gapPageSize } from './constants';
import { lowestId } from './messageLists';

/** More than the retention policy keeps, or than one catch-up may take, is never fetched. */
export function gapFetchBound(policy: RetentionPolicy): number {
  return policy.mode === 'count' ? Math.min(policy.max, catchUpLimit) : catchUpLimit;
}

export interface FetchAfterOptions {
  /** The most messages taken. */
  bound: number;
  /** Start below this id instead of at the newest. */
  below?: number;
  /** The size of the first page, when it is likely to hold only a few new ones. */
  firstPageSize?: number;
}

/**
 * Every message above `afterId` (newest first, each id once), following the paging until caught
 * up. A server whose pages do not move down is not followed further.
 */
export async function fetchMessagesAfter(
  client: Pick<GotifyClient, 'listMessagesPage'>,
  afterId: number,
  { bound, below, firstPageSize = gapPageSize }: FetchAfterOptions,
): Promise<Message[]> {
  const found = new Map<number, Message>();
  let since = below;
  let limit = firstPageSize;
  for (;;) {
    const { messages, paging } = await client.listMessagesPage({ limit, since });
    if (since !== undefined && messages.some((m) => m.id >= since!)) {
      logWarn('gotify', 'a page held ids at or above the one it was asked below:', since);
      return [...found.values()];
    }
    const before = found.size;
    for (const m of messages) if (m.id > afterId && !found.has(m.id)) found.set(m.id, m);
    const lowest = lowestId(messages);
    if (lowest === null || lowest <= afterId + 1 || paging.next === undefined)
      return [...found.values()].slice(0, bound);
    if (found.size === before) {
      logWarn('gotify', 'a page brought no message not seen before; the catch-up ends at', since);
      return [...found.values()];
    }
    if (found.size >= bound) return [...found.values()].slice(0, bound);
    // A server that does not move on would be asked for ever.
    if (paging.since <= 0 || (since !== undefined && paging.since >= since))
      return [...found.values()];
    since = paging.since;
    limit = gapPageSize;
  }
}
