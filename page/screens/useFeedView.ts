import { useMemo, useRef } from 'react';
import type { Application, Message } from '../client';
import type { LocalState } from '../store/localState';
import { dayCounts, groupByDay, startOfLocalDay, type DayCounts, type DayGroup } from './dayGroups';
import {
  applicationsById,
  chipApplications,
  dismissedCount,
  filterMessages,
  type FeedFilter,
} from './feedFilter';
import type { FeedView } from './feedSelection';

export interface FeedViewModel extends FeedView {
  appsById: Map<number, Application>;
  messagesById: Map<number, Message>;
  chipApps: Application[];
  dismissedCount: number;
  pinned: Message[];
  groups: DayGroup[];
  counts: DayCounts;
  /** Start of the local day the feed is drawn for; moves on with the midnight counter. */
  today: number;
  /** The first visible message in list order, pinned or not. */
  firstListed: number | null;
}

/**
 * Everything the feed derives from its inputs, each part computed once per change of what it
 * reads, so typing a query or moving the selection does not redo the rest.
 */
export function useFeedView(
  messages: readonly Message[],
  applications: readonly Application[],
  localState: LocalState,
  filter: FeedFilter,
  dayCounter: number,
  now: () => number,
): FeedViewModel {
  const { pinnedIds, dismissedIds } = localState;
  const appsById = useMemo(() => applicationsById(applications), [applications]);
  const messagesById = useMemo(() => new Map(messages.map((m) => [m.id, m])), [messages]);
  const listIds = useMemo(() => new Set(messagesById.keys()), [messagesById]);
  const chipApps = useSameItems(
    useMemo(() => chipApplications(messages, appsById), [messages, appsById]),
  );
  const dismissed = useMemo(() => dismissedCount(messages, dismissedIds), [messages, dismissedIds]);
  const filtered = useMemo(
    () => filterMessages(messages, appsById, { pinnedIds, dismissedIds }, filter),
    [messages, appsById, pinnedIds, dismissedIds, filter],
  );
  // Regrouped when the list changes or the day counter moves at midnight; the time is read then.
  const groups = useMemo(() => groupByDay(filtered.rest, now()), [filtered.rest, dayCounter]);
  const counts = useMemo(() => dayCounts(groups), [groups]);
  const today = useMemo(() => startOfLocalDay(now()), [dayCounter]);
  // The keyboard follows the drawn order: pinned first, then the day sections.
  const order = useMemo(
    () => [...filtered.pinned, ...groups.flatMap((group) => group.items)].map((m) => m.id),
    [filtered.pinned, groups],
  );
  const firstListed = useMemo(
    () => messages.find((m) => filtered.visibleIds.has(m.id))?.id ?? null,
    [messages, filtered.visibleIds],
  );

  return {
    appsById,
    messagesById,
    listIds,
    chipApps,
    dismissedCount: dismissed,
    pinned: filtered.pinned,
    groups,
    counts,
    today,
    order,
    visibleIds: filtered.visibleIds,
    filteredOutIds: filtered.filteredOutIds,
    firstListed,
  };
}

/** The list drawn before while it holds the same items: a new message rarely adds a chip. */
function useSameItems<T>(items: T[]): T[] {
  const kept = useRef(items);
  const before = kept.current;
  if (before.length !== items.length || items.some((item, i) => item !== before[i]))
    kept.current = items;
  return kept.current;
}
