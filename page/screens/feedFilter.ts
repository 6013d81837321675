import type { Application, Message } from '../client';
import { priorityBucket, type PriorityBucket } from '../content';
import type { LocalState } from '../store/localState';

/** Never changed in place: every change makes a new filter. */
export interface FeedFilter {
  query: string;
  selectedAppIds: ReadonlySet<number>;
  selectedPriorities: ReadonlySet<PriorityBucket>;
  showDismissed: boolean;
}

export const emptyFeedFilter: FeedFilter = {
  query: '',
  selectedAppIds: new Set(),
  selectedPriorities: new Set(),
  showDismissed: false,
};

export function isFilterActive(filter: FeedFilter): boolean {
  return activeFilterCount(filter) > 0;
}

/** One for a query, one per chosen application and priority, one for showing dismissed. */
export function activeFilterCount(filter: FeedFilter): number {
  return (
    (filter.query.trim() === '' ? 0 : 1) +
    filter.selectedAppIds.size +
    filter.selectedPriorities.size +
    (filter.showDismissed ? 1 : 0)
  );
}

function toggled<T>(set: ReadonlySet<T>, member: T): Set<T> {
  const next = new Set(set);
  if (!next.delete(member)) next.add(member);
  return next;
}

export function withQuery(filter: FeedFilter, query: string): FeedFilter {
  return { ...filter, query };
}

export function withAppToggled(filter: FeedFilter, appId: number): FeedFilter {
  return { ...filter, selectedAppIds: toggled(filter.selectedAppIds, appId) };
}

export function withPriorityToggled(filter: FeedFilter, bucket: PriorityBucket): FeedFilter {
  return { ...filter, selectedPriorities: toggled(filter.selectedPriorities, bucket) };
}

export function withShowDismissedToggled(filter: FeedFilter): FeedFilter {
  return { ...filter, showDismissed: !filter.showDismissed };
}

export interface FilteredFeed {
  /** Visible pinned messages, in list order; never grouped by day. */
  pinned: Message[];
  /** The other visible messages, in list order. */
  rest: Message[];
  visibleIds: Set<number>;
  /** Listed ids that the query, an application or a priority choice hides. */
  filteredOutIds: Set<number>;
}

export function applicationsById(applications: readonly Application[]): Map<number, Application> {
  return new Map(applications.map((application) => [application.id, application]));
}

function matchesQuery(message: Message, appName: string, query: string): boolean {
  if (query === '') return true;
  // Joined by one blank, so a query may run from the end of the title into the body.
  const text = `${message.title ?? ''} ${message.message ?? ''} ${appName}`.toLowerCase();
  return text.includes(query);
}

export type FilterMarks = Pick<LocalState, 'pinnedIds' | 'dismissedIds'>;

export function filterMessages(
  messages: readonly Message[],
  appsById: ReadonlyMap<number, Application>,
  marks: FilterMarks,
  filter: FeedFilter,
): FilteredFeed {
  const query = filter.query.trim().toLowerCase();
  const result: FilteredFeed = {
    pinned: [],
    rest: [],
    visibleIds: new Set(),
    filteredOutIds: new Set(),
  };
  for (const message of messages) {
    const chosen =
      (filter.selectedAppIds.size === 0 || filter.selectedAppIds.has(message.appid)) &&
      (filter.selectedPriorities.size === 0 ||
        filter.selectedPriorities.has(priorityBucket(message.priority))) &&
      // A message of an unknown application is found by its title and body only.
      matchesQuery(message, appsById.get(message.appid)?.name ?? '', query);
    if (!chosen) {
      result.filteredOutIds.add(message.id);
      continue;
    }
    if (!filter.showDismissed && marks.dismissedIds.has(message.id)) continue;
    result.visibleIds.add(message.id);
    (marks.pinnedIds.has(message.id) ? result.pinned : result.rest).push(message);
  }
  return result;
}

/** The known applications that have a loaded message, by name. */
export function chipApplications(
  messages: readonly Message[],
  appsById: ReadonlyMap<number, Application>,
): Application[] {
  const found = new Map<number, Application>();
  for (const message of messages) {
    const application = appsById.get(message.appid);
    if (application) found.set(application.id, application);
  }
  return [...found.values()].sort((a, b) => a.name.localeCompare(b.name));
}

export function dismissedCount(
  messages: readonly Message[],
  dismissedIds: ReadonlySet<number>,
): number {
  return messages.reduce((count, message) => count + (dismissedIds.has(message.id) ? 1 : 0), 0);
}

/** The application's name, or "app #{appid}" for an application the server did not list. */
export function appNameOf(message: Message, application: Application | undefined): string {
  return application ? application.name : `app #${message.appid}`;
}
