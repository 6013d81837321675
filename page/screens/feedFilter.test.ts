import type { Application, Message } from '../client';
import type { PriorityBucket } from '../content';
import type { LocalState } from '../store/localState';
import {
  activeFilterCount,
  applicationsById,
  chipApplications,
  dismissedCount,
  emptyFeedFilter,
  filterMessages,
  isFilterActive,
  withAppToggled,
  withPriorityToggled,
  withQuery,
  withShowDismissedToggled,
  type FeedFilter,
} from './feedFilter';

function app(id: number, name: string): Application {
  return { id, name, description: '', image: '' };
}

function message(id: number, appid: number, title: string, body: string, priority = 5): Message {
  return { id, appid, title, message: body, priority, date: '2024-03-15T10:00:00Z' };
}

const apps = applicationsById([app(1, 'Backups'), app(2, 'Weather')]);
const messages = [
  message(1, 1, 'Nightly run', 'Finished OK', 2),
  message(2, 2, 'Storm warning', 'Gusts up to 90 km/h', 8),
  message(3, 9, 'Orphan', 'from a deleted app', 9),
  message(4, 2, 'Rain', 'light', 4),
  message(5, 1, 'Disk', 'almost full', NaN),
  message(6, 1, 'Quota', 'over', 11),
  message(7, 2, 'Sun', 'all day', 7),
];
const localState: LocalState = {
  pinnedIds: new Set([4]),
  dismissedIds: new Set([7]),
  readIds: new Set(),
};

function visible(filter: Partial<FeedFilter>): number[] {
  const result = filterMessages(messages, apps, localState, { ...emptyFeedFilter, ...filter });
  return [...result.visibleIds];
}

const priorities = (...buckets: PriorityBucket[]) => ({ selectedPriorities: new Set(buckets) });

describe('filterMessages', () => {
  it.each<[string, Partial<FeedFilter>, number[]]>([
    ['no filter hides only the dismissed', {}, [1, 2, 3, 4, 5, 6]],
    ['a query of blanks is no query', { query: '   ' }, [1, 2, 3, 4, 5, 6]],
    ['search ignores letter case', { query: 'STORM' }, [2]],
    ['the query is trimmed', { query: '  storm ' }, [2]],
    ['the body is searched', { query: '90 km' }, [2]],
    [
      'a query spans the end of the title and the start of the body',
      { query: 'run finished' },
      [1],
    ],
    ['the application name is searched', { query: 'weather' }, [2, 4]],
    ['the body and the application name are joined by a blank', { query: 'ok backups' }, [1]],
    ['a missing application is not found as "app #9"', { query: 'app #9' }, []],
    ['a missing application is found by its body', { query: 'deleted app' }, [3]],
    ['an application chip', { selectedAppIds: new Set([2]) }, [2, 4]],
    ['two application chips', { selectedAppIds: new Set([1, 9]) }, [1, 3, 5, 6]],
    ['Low is 3 and below', priorities('low'), [1]],
    ['Normal is 4 to 7', priorities('normal'), [4]],
    ['High is 8 only', priorities('high'), [2]],
    [
      'Critical is 9 and above, and a priority that is no number',
      priorities('critical'),
      [3, 5, 6],
    ],
    ['two priorities', priorities('low', 'high'), [1, 2]],
    ['showing dismissed brings them back', { showDismissed: true }, [1, 2, 3, 4, 5, 6, 7]],
    [
      'all rules hold together',
      { query: 'a', selectedAppIds: new Set([2]), ...priorities('normal') },
      [4],
    ],
  ])('%s', (_name, filter, expected) => {
    expect(visible(filter)).toEqual(expected);
  });

  it('splits the visible messages into pinned and the rest, in list order', () => {
    const result = filterMessages(messages, apps, localState, emptyFeedFilter);
    expect(result.pinned.map((m) => m.id)).toEqual([4]);
    expect(result.rest.map((m) => m.id)).toEqual([1, 2, 3, 5, 6]);
  });

  it('tells the messages the filter hides from those hidden only for being dismissed', () => {
    const filter = { ...emptyFeedFilter, selectedAppIds: new Set([2]) };
    const result = filterMessages(messages, apps, localState, filter);
    expect([...result.visibleIds]).toEqual([2, 4]);
    // Sun (7) is of the chosen application but dismissed: not the filter's doing.
    expect([...result.filteredOutIds]).toEqual([1, 3, 5, 6]);
  });
});

describe('filter changes', () => {
  it('make new filters and leave the old one alone', () => {
    const withApp = withAppToggled(emptyFeedFilter, 2);
    expect([...withApp.selectedAppIds]).toEqual([2]);
    expect(emptyFeedFilter.selectedAppIds.size).toBe(0);
    expect(withAppToggled(withApp, 2).selectedAppIds.size).toBe(0);
    const high = withPriorityToggled(emptyFeedFilter, 'high');
    expect([...withPriorityToggled(high, 'low').selectedPriorities]).toEqual(['high', 'low']);
    expect(withShowDismissedToggled(emptyFeedFilter).showDismissed).toBe(true);
    expect(withQuery(high, 'x')).toEqual({ ...high, query: 'x' });
  });

  it.each<[string, FeedFilter, number]>([
    ['empty', emptyFeedFilter, 0],
    ['blank query', withQuery(emptyFeedFilter, '  '), 0],
    ['query', withQuery(emptyFeedFilter, 'x'), 1],
    [
      'everything',
      withShowDismissedToggled(
        withPriorityToggled(
          withAppToggled(withAppToggled(withQuery(emptyFeedFilter, 'x'), 1), 2),
          'low',
        ),
      ),
      5,
    ],
  ])('count of active parts: %s', (_name, filter, count) => {
    expect(activeFilterCount(filter)).toBe(count);
    expect(isFilterActive(filter)).toBe(count > 0);
  });
});

describe('derived values', () => {
  it('offers chips for the known applications with messages, by name', () => {
    const all = applicationsById([app(3, 'alpha'), app(1, 'Zulu'), app(2, 'Mike'), app(4, 'Idle')]);
    const list = [
      message(1, 1, '', ''),
      message(2, 3, '', ''),
      message(3, 1, '', ''),
      message(4, 8, '', ''),
    ];
    expect(chipApplications(list, all).map((a) => a.name)).toEqual(['alpha', 'Zulu']);
  });

  it('counts the loaded dismissed messages only', () => {
    expect(dismissedCount(messages, new Set([7, 2, 100]))).toBe(2);
  });
});
