import { act, fireEvent, render, screen, within } from '@testing-library/react';
import type { Application, Message } from '../client';
import * as content from '../content';
import { emptyLocalState, type LocalState } from '../store/localState';
import type { FeedClock } from './feedClock';
import { emptyFeedFilter, type FeedFilter } from './feedFilter';
import { MessageFeed, type MessageFeedProps } from './MessageFeed';

vi.mock('../content', async (importOriginal) => {
  const original = await importOriginal<typeof import('../content')>();
  return { ...original, formatShortDate: vi.fn(original.formatShortDate) };
});

// Friday 15 March 2024, 12:00 local time.
const now = new Date(2024, 2, 15, 12, 0).getTime();
const local = (day: number, hour: number, minute = 0) =>
  new Date(2024, 2, day, hour, minute).toISOString();

const clock: FeedClock = {
  now: () => Date.now(),
  setTimeout: (run, ms) => setTimeout(run, ms),
  clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

const apps: Application[] = [
  { id: 1, name: 'Backups', description: 'Nightly jobs', image: '' },
  { id: 2, name: 'Weather', description: '', image: '' },
];

function message(id: number, appid: number, title: string, date: string, body = ''): Message {
  return { id, appid, title, message: body, priority: 5, date };
}

const messages: Message[] = [
  message(5, 1, 'Disk full', local(15, 11), 'at 95 %'),
  message(4, 2, 'Rain', local(15, 9)),
  message(3, 1, 'Backup done', local(14, 20)),
  message(2, 2, 'Storm', local(12, 8)),
  message(1, 9, 'Orphan', local(1, 8)),
];

function marks(pinned: number[] = [], dismissed: number[] = [], read: number[] = []): LocalState {
  return { pinnedIds: new Set(pinned), dismissedIds: new Set(dismissed), readIds: new Set(read) };
}

function renderFeed(extra: Partial<MessageFeedProps> = {}) {
  let current: MessageFeedProps = {
    messages,
    applications: apps,
    gotifyUrl: 'https://gotify.test',
    localState: emptyLocalState,
    filter: emptyFeedFilter,
    requestedSelectId: null,
    onSelectRequestUsed: vi.fn(),
    onFilterChange: vi.fn(),
    onTogglePin: vi.fn(),
    onToggleDismiss: vi.fn(),
    onDelete: vi.fn(),
    onDeleteMany: vi.fn(),
    onMarkReadMany: vi.fn(),
    onSetPinnedMany: vi.fn(),
    onSetDismissedMany: vi.fn(),
    appMutes: {},
    onMuteApp: vi.fn(),
    onUnmuteApp: vi.fn(),
    loadingOlder: false,
    noOlderRemaining: false,
    clock,
    clipboard: null,
    ...extra,
  };
  const utils = render(<MessageFeed {...current} />);
  const update = (change: Partial<MessageFeedProps>) => {
    current = { ...current, ...change };
    utils.rerender(<MessageFeed {...current} />);
  };
  return { ...utils, update, props: () => current };
}

const row = (id: number) => document.querySelector(`[data-row-id="${id}"] [role="button"]`)!;
const pressedRows = () =>
  [...document.querySelectorAll('[data-row-id]')]
    .filter((item) => item.querySelector('[aria-pressed="true"]'))
    .map((item) => Number(item.getAttribute('data-row-id')));
const detailTitle = () => screen.queryByRole('heading', { level: 2, name: /./ })?.textContent;
const key = (name: string, init: KeyboardEventInit = {}) =>
  fireEvent.keyDown(document.body, { key: name, ...init });
const bulkCount = () => screen.queryByTestId('bulk-count')?.textContent ?? null;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(now);
});
afterEach(() => vi.useRealTimers());

describe('MessageFeed: states', () => {
  it('shows only a placeholder without messages', () => {
    renderFeed({ messages: [] });
    expect(screen.getByText('No messages yet')).toBeInTheDocument();
    expect(screen.queryByText('Search & filters')).toBeNull();
  });

  it('with every message dismissed and no filter, tells how to show them', () => {
    renderFeed({ localState: marks([], [1, 2, 3, 4, 5]) });
    expect(screen.getByText('No messages to show')).toBeInTheDocument();
  });

  it('with a filter that matches nothing, offers to clear it', () => {
    const { props } = renderFeed({ filter: { ...emptyFeedFilter, query: 'nothing like it' } });
    const placeholder = screen.getByText('No messages match your filters').parentElement!;
    fireEvent.click(within(placeholder).getByRole('button', { name: 'Clear filters' }));
    expect(props().onFilterChange).toHaveBeenCalledWith(emptyFeedFilter);
  });

  it('draws the pinned section, day sections and count chips', () => {
    renderFeed({ localState: marks([2]) });
    const headings = () => screen.getAllByRole('heading', { level: 3 }).map((h) => h.textContent);
    // Under the pinned section today's rows carry their heading, so they do not read as pinned.
    expect(headings()).toEqual(['Pinned · 1', 'Today · 2', 'Yesterday · 1', 'Older · 1']);
    expect(screen.getByTestId('feed-count-chips')).toHaveTextContent('Today 2·7 days 3·All 4');
  });

  it('leaves the heading off today only when the group leads the list', () => {
    renderFeed();
    const headings = screen.getAllByRole('heading', { level: 3 }).map((h) => h.textContent);
    expect(headings).toEqual(['Yesterday · 1', 'Last 7 days · 1', 'Older · 1']);
  });

  it('gives the first group its heading when there is no message of today', () => {
    renderFeed({ messages: messages.slice(2) });
    expect(screen.getAllByRole('heading', { level: 3 })[0]).toHaveTextContent('Yesterday · 1');
  });

  it('draws a message dated in the future under today, first in drawn and keyboard order', () => {
    const future = message(9, 1, 'From the future', local(17, 10));
    renderFeed({ messages: [future, ...messages] });
    expect(screen.getByTestId('feed-count-chips')).toHaveTextContent('Today 3');
    expect(pressedRows()).toEqual([9]);
    key('End');
    key('Home');
    expect(pressedRows()).toEqual([9]);
  });

  it('regroups shortly after midnight without a new message', async () => {
    vi.setSystemTime(new Date(2024, 2, 15, 23, 59, 50));
    const { unmount } = renderFeed({ messages: [message(7, 1, 'Late', local(15, 23))] });
    expect(screen.queryByRole('heading', { level: 3 })).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(14_000)); // 00:00:04
    expect(screen.queryByRole('heading', { level: 3 })).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(1_000)); // 00:00:05
    expect(screen.getByRole('heading', { level: 3 })).toHaveTextContent('Yesterday · 1');
    expect(vi.getTimerCount()).toBe(1); // armed again for the next midnight
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('redraws a pinned row after midnight, so its date is no longer shown as today', async () => {
    vi.setSystemTime(new Date(2024, 2, 15, 23, 59, 50));
    renderFeed({ messages: [message(7, 1, 'Late', local(15, 23))], localState: marks([7]) });
    const todayText = content.formatShortDate(local(15, 23), new Date(2024, 2, 15, 23, 59));
    const nextDayText = content.formatShortDate(local(15, 23), new Date(2024, 2, 16, 0, 1));
    expect(row(7)).toHaveTextContent(todayText);
    await act(() => vi.advanceTimersByTimeAsync(15_000)); // 00:00:05
    expect(row(7)).toHaveTextContent(nextDayText);
  });

  it('shows "Load older", its running state and the end of the store', () => {
    const onLoadOlder = vi.fn();
    const { update } = renderFeed({ onLoadOlder });
    fireEvent.click(screen.getByRole('button', { name: 'Load older' }));
    expect(onLoadOlder).toHaveBeenCalledOnce();
    update({ loadingOlder: true });
    expect(screen.getByRole('button', { name: 'Loading…' })).toBeDisabled();
    update({ loadingOlder: false, noOlderRemaining: true });
    expect(screen.getByText('No older messages.')).toBeInTheDocument();
  });
});

describe('MessageFeed: automatic selection', () => {
  it('activates the first visible message on first show, pinned first', () => {
    renderFeed({ localState: marks([3]) });
    expect(pressedRows()).toEqual([3]);
    expect(detailTitle()).toBe('Backup done');
  });

  it('leaves a cleared selection cleared, also when the list changes', () => {
    const { update } = renderFeed();
    key('Escape');
    expect(pressedRows()).toEqual([]);
    expect(screen.getByText('Select a message')).toBeInTheDocument();
    update({ messages: [message(6, 1, 'New', local(15, 11, 30)), ...messages] });
    expect(screen.getByText('Select a message')).toBeInTheDocument();
  });

  it('returns to the list from the detail pane', () => {
    renderFeed();
    fireEvent.click(screen.getByRole('button', { name: '← Back to list' }));
    expect(screen.getByText('Select a message')).toBeInTheDocument();
  });

  it('shows the first visible message, unselected, when the active one leaves the list', () => {
    const { update } = renderFeed();
    key('j'); // Rain
    update({ messages: messages.filter((m) => m.id !== 4) });
    expect(detailTitle()).toBe('Disk full');
    expect(pressedRows()).toEqual([]);
  });

  it('moves on to the next message after a dismiss, back to the previous after the last', () => {
    const dismissed: number[] = [];
    const { update } = renderFeed({
      onToggleDismiss: (id) => {
        dismissed.push(id);
        update({ localState: marks([], dismissed) });
      },
    });
    fireEvent.click(screen.getByRole('button', { name: /Dismiss/ }));
    expect(detailTitle()).toBe('Rain');
    expect(pressedRows()).toEqual([4]);
    key('End');
    expect(detailTitle()).toBe('Orphan');
    fireEvent.click(screen.getByRole('button', { name: /Dismiss/ }));
    expect(detailTitle()).toBe('Storm');
    expect(pressedRows()).toEqual([2]);
    expect(screen.queryByText('Selected message hidden by filter')).toBeNull();
    // Hiding dismissed messages again is a hide too, not the filter's doing.
    update({ filter: { ...emptyFeedFilter, showDismissed: true } });
    fireEvent.click(row(1));
    update({ filter: emptyFeedFilter });
    expect(detailTitle()).toBe('Storm');
  });

  it('says so when the filter hides the active message', () => {
    const { update, props } = renderFeed();
    update({ filter: { ...emptyFeedFilter, query: 'storm' } });
    expect(screen.getByText('Selected message hidden by filter')).toBeInTheDocument();
    const placeholder = screen.getByText('Selected message hidden by filter').parentElement!;
    fireEvent.click(within(placeholder).getByRole('button', { name: 'Clear filters' }));
    expect(props().onFilterChange).toHaveBeenCalledWith(emptyFeedFilter);
  });

  it('uses a selection request once, as soon as its message is listed', () => {
    const { update, props } = renderFeed({ requestedSelectId: 42 });
    expect(pressedRows()).toEqual([5]);
    const arrived = [message(42, 2, 'Toasted', local(15, 11, 50)), ...messages];
    update({ messages: arrived });
    expect(pressedRows()).toEqual([42]);
    expect(props().onSelectRequestUsed).toHaveBeenCalledOnce();
    key('j');
    // The request is still held by the owner, but a later change does not bring it back.
    update({ messages: [message(43, 1, 'Later', local(15, 11, 55)), ...arrived] });
    expect(pressedRows()).toEqual([5]);
    // Withdrawn and asked again for the same id: a new request.
    update({ requestedSelectId: null });
    update({ requestedSelectId: 42 });
    expect(pressedRows()).toEqual([42]);
    expect(props().onSelectRequestUsed).toHaveBeenCalledTimes(2);
  });
});

describe('MessageFeed: mouse selection and the bulk bar', () => {
  it('selects alone, toggles with Ctrl and extends with Shift', () => {
    renderFeed();
    fireEvent.click(row(4));
    expect(pressedRows()).toEqual([4]);
    fireEvent.click(row(2), { ctrlKey: true });
    expect(pressedRows()).toEqual([4, 2]);
    fireEvent.click(row(5), { shiftKey: true });
    expect(pressedRows()).toEqual([5, 4, 3, 2]);
    expect(bulkCount()).toBe('4');
    expect(detailTitle()).toBe('Disk full');
  });

  it('selects a focused row with Enter or Space', () => {
    renderFeed();
    fireEvent.keyDown(row(3), { key: 'Enter' });
    expect(pressedRows()).toEqual([3]);
    fireEvent.keyDown(row(2), { key: ' ', ctrlKey: true });
    expect(pressedRows()).toEqual([3, 2]);
  });

  it('shows the bulk bar from two selected messages and acts on them', () => {
    const { props } = renderFeed({ localState: marks([], [], [4, 5]) });
    expect(bulkCount()).toBeNull();
    fireEvent.click(row(4), { shiftKey: true });
    expect(bulkCount()).toBe('2');
    const bar = within(screen.getByTestId('bulk-action-bar'));
    expect(bar.getByRole('button', { name: 'Mark read' })).toBeDisabled();
    fireEvent.click(bar.getByRole('button', { name: 'Pin' }));
    expect(props().onSetPinnedMany).toHaveBeenCalledWith([5, 4], true);
    fireEvent.click(bar.getByRole('button', { name: 'Dismiss' }));
    expect(props().onSetDismissedMany).toHaveBeenCalledWith([5, 4], true);
    fireEvent.click(bar.getByRole('button', { name: 'Delete 2 from server' }));
    expect(props().onDeleteMany).toHaveBeenCalledWith([5, 4]);
    fireEvent.click(bar.getByRole('button', { name: 'Clear selection' }));
    expect(bulkCount()).toBeNull();
    expect(screen.getByText('Select a message')).toBeInTheDocument();
  });

  it('marks the selected messages read in list order, and offers Unpin and Restore', () => {
    const { props } = renderFeed({ localState: marks([3, 5]) });
    fireEvent.click(row(3));
    fireEvent.click(row(5), { ctrlKey: true });
    const bar = within(screen.getByTestId('bulk-action-bar'));
    fireEvent.click(bar.getByRole('button', { name: 'Mark read' }));
    expect(props().onMarkReadMany).toHaveBeenCalledWith([5, 3]);
    fireEvent.click(bar.getByRole('button', { name: 'Unpin' }));
    expect(props().onSetPinnedMany).toHaveBeenCalledWith([3, 5], false);
  });
});

describe('MessageFeed: keys', () => {
  it('moves with j and k, extends with Shift and deletes the selection', () => {
    const { props } = renderFeed();
    key('j');
    key('J', { shiftKey: true });
    key('ArrowDown', { shiftKey: true });
    expect(pressedRows()).toEqual([4, 3, 2]);
    expect(detailTitle()).toBe('Storm');
    key('k', { shiftKey: true });
    expect(pressedRows()).toEqual([4, 3]);
    key('Delete');
    expect(props().onDeleteMany).toHaveBeenCalledWith([4, 3]);
  });

  it('ignores a held or modified Delete', () => {
    const { props } = renderFeed();
    key('Delete', { repeat: true });
    key('Delete', { ctrlKey: true });
    key('Delete', { altKey: true });
    expect(props().onDeleteMany).not.toHaveBeenCalled();
  });

  it('marks, pins and dismisses the selection with r, p and d', () => {
    const { props } = renderFeed({ localState: marks([4]) });
    key('a', { ctrlKey: true });
    key('r');
    key('p');
    key('d');
    const all = [4, 5, 3, 2, 1]; // the pinned one is drawn first
    expect(props().onMarkReadMany).toHaveBeenCalledWith(all);
    expect(props().onSetPinnedMany).toHaveBeenCalledWith(all, true);
    expect(props().onSetDismissedMany).toHaveBeenCalledWith(all, true);
  });

  it('collapses with Escape, then clears', () => {
    renderFeed();
    key('a', { ctrlKey: true });
    expect(bulkCount()).toBe('5');
    key('Escape');
    expect(pressedRows()).toEqual([5]);
    key('Escape');
    expect(pressedRows()).toEqual([]);
  });

  it('prevents the default action of the keys it handles only', () => {
    renderFeed();
    const handled = new KeyboardEvent('keydown', { key: 'j', bubbles: true, cancelable: true });
    const other = new KeyboardEvent('keydown', { key: 'x', bubbles: true, cancelable: true });
    act(() => {
      document.body.dispatchEvent(handled);
      document.body.dispatchEvent(other);
    });
    expect(handled.defaultPrevented).toBe(true);
    expect(other.defaultPrevented).toBe(false);
  });

  it('stands still while a modal dialog is open or the key was already handled', () => {
    renderFeed();
    key('a', { ctrlKey: true });
    const dialog = document.createElement('div');
    dialog.setAttribute('aria-modal', 'true');
    document.body.append(dialog);
    key('Escape');
    expect(bulkCount()).toBe('5');
    dialog.remove();
    const takeIt = (event: KeyboardEvent) => event.preventDefault();
    document.addEventListener('keydown', takeIt);
    key('Escape');
    document.removeEventListener('keydown', takeIt);
    expect(bulkCount()).toBe('5');
  });

  it('drops selected messages the filter hides, so Delete never reaches them', () => {
    const { update, props } = renderFeed();
    key('a', { ctrlKey: true });
    update({ filter: { ...emptyFeedFilter, selectedAppIds: new Set([2]) } });
    expect(bulkCount()).toBe('2');
    update({ filter: emptyFeedFilter });
    expect(bulkCount()).toBe('2');
    key('Delete');
    expect(props().onDeleteMany).toHaveBeenCalledWith([4, 2]);
  });

  it('drops selected messages that a dismiss hides', () => {
    const { update } = renderFeed();
    key('a', { ctrlKey: true });
    update({ localState: marks([], [1, 2, 3]) });
    expect(bulkCount()).toBe('2');
  });

  it('leaves keys typed into the search field alone; "/" elsewhere opens and focuses it', () => {
    renderFeed({ filter: { ...emptyFeedFilter, query: 'disk' } });
    const search = screen.getByRole<HTMLInputElement>('searchbox', { hidden: true });
    expect(search).not.toBeVisible();
    key('/');
    expect(search).toBeVisible();
    expect(search).toHaveFocus();
    expect([search.selectionStart, search.selectionEnd]).toEqual([0, 4]);
    fireEvent.keyDown(search, { key: 'j' });
    fireEvent.keyDown(search, { key: '/' });
    expect(pressedRows()).toEqual([5]);
  });
});

describe('MessageFeed: filter bar', () => {
  it('hands every filter change over as a new filter', () => {
    const { props } = renderFeed({ localState: marks([], [1]) });
    fireEvent.click(screen.getByRole('button', { name: /Search & filters/ }));
    fireEvent.change(screen.getByRole('searchbox'), { target: { value: 'disk' } });
    const changes = () => (props().onFilterChange as ReturnType<typeof vi.fn>).mock.calls;
    expect(changes().at(-1)?.[0]).toMatchObject({ query: 'disk' });
    fireEvent.click(screen.getByRole('button', { name: 'Weather' }));
    expect([...(changes().at(-1)?.[0] as FeedFilter).selectedAppIds]).toEqual([2]);
    fireEvent.click(screen.getByRole('button', { name: 'High' }));
    expect([...(changes().at(-1)?.[0] as FeedFilter).selectedPriorities]).toEqual(['high']);
    fireEvent.click(screen.getByRole('button', { name: 'Show 1 dismissed' }));
    expect(changes().at(-1)?.[0]).toMatchObject({ showDismissed: true });
    // Chips only for listed applications with messages, by name; the tooltip is the description.
    expect(screen.getByRole('button', { name: 'Backups' })).toHaveAttribute(
      'title',
      'Nightly jobs',
    );
    expect(screen.getByRole('button', { name: 'Weather' })).toHaveAttribute('title', 'Weather');
  });

  it('counts the active parts and clears them', () => {
    const filter: FeedFilter = {
      ...emptyFeedFilter,
      query: 'a',
      selectedAppIds: new Set([1, 2]),
      showDismissed: true,
    };
    const { props } = renderFeed({ filter, localState: marks([], [3]) });
    expect(screen.getByText('4 active')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Clear filters' }));
    expect(props().onFilterChange).toHaveBeenCalledWith(emptyFeedFilter);
    expect(screen.getByRole('button', { name: 'Hide 1 dismissed', hidden: true })).toHaveAttribute(
      'aria-pressed',
      'true',
    );
  });
});

describe('MessageFeed: priority names', () => {
  // Priority, the label its row's badge reads, and the one chip that shows it.
  const scale: [number, string, string][] = [
    [-1, 'P-1', 'Low'],
    [0, 'P0', 'Low'],
    [1, 'Low · P1', 'Low'],
    [2, 'Low · P2', 'Low'],
    [3, 'Low · P3', 'Low'],
    [4, 'Normal · P4', 'Normal'],
    [5, 'Normal · P5', 'Normal'],
    [6, 'Normal · P6', 'Normal'],
    [7, 'Normal · P7', 'Normal'],
    [8, 'High · P8', 'High'],
    [9, 'Critical · P9', 'Critical'],
    [10, 'Critical · P10', 'Critical'],
  ];
  const byPriority = scale.map(([priority], index) => ({
    ...message(index + 1, 1, `Priority ${priority}`, local(15, 11)),
    priority,
  }));
  const listed = () =>
    [...document.querySelectorAll('[data-row-id]')].map((item) =>
      Number(item.getAttribute('data-row-id')),
    );

  it('names each row after the one chip that shows it', () => {
    const { update } = renderFeed({
      messages: byPriority,
      onFilterChange: (filter) => update({ filter }),
    });
    scale.forEach(([, label], index) =>
      expect(within(row(index + 1) as HTMLElement).getByText(label)).toBeInTheDocument(),
    );
    fireEvent.click(screen.getByRole('button', { name: /Search & filters/ }));
    for (const chip of ['Low', 'Normal', 'High', 'Critical']) {
      fireEvent.click(screen.getByRole('button', { name: chip }));
      const shown = scale.flatMap(([, , name], index) => (name === chip ? [index + 1] : []));
      expect(listed()).toEqual(shown);
      fireEvent.click(screen.getByRole('button', { name: chip }));
    }
  });
});

describe('MessageFeed: scrolling and drawing', () => {
  const scrollTo = vi.fn();
  let frames: Map<number, FrameRequestCallback>;
  const drawFrame = () => {
    const due = [...frames.values()];
    frames.clear();
    for (const run of due) run(0);
  };
  beforeEach(() => {
    scrollTo.mockClear();
    HTMLElement.prototype.scrollTo = scrollTo;
    frames = new Map();
    let next = 1;
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation((run) => {
      frames.set(next, run);
      return next++;
    });
    vi.spyOn(window, 'cancelAnimationFrame').mockImplementation((id) => void frames.delete(id));
  });
  afterEach(() => vi.restoreAllMocks());
  /** Moves the list pane as the user would, to `top` px from its top. */
  const scrollList = (top: number) => {
    const pane = row(1).closest('section')!.parentElement!;
    pane.scrollTop = top;
    fireEvent.scroll(pane);
  };

  it('returns the list to its top at the next frame for a new first message, unless filtered', () => {
    const { update } = renderFeed();
    scrollList(120);
    const withNew = [message(6, 1, 'New', local(15, 11, 30)), ...messages];
    update({ messages: withNew });
    expect(scrollTo).not.toHaveBeenCalled();
    drawFrame();
    expect(scrollTo).toHaveBeenCalledTimes(1);
    update({ filter: { ...emptyFeedFilter, selectedAppIds: new Set([1]) } });
    scrollTo.mockClear();
    update({ messages: [message(8, 1, 'Newer', local(15, 11, 40)), ...withNew] });
    drawFrame();
    expect(scrollTo).not.toHaveBeenCalled();
  });

  it('leaves a list at its top alone when a new message heads it', () => {
    const { update } = renderFeed();
    scrollList(120);
    scrollList(0);
    update({ messages: [message(6, 1, 'New', local(15, 11, 30)), ...messages] });
    drawFrame();
    expect(scrollTo).not.toHaveBeenCalled();
  });

  it('scrolls once for new messages that arrive before the next frame, and not after unmount', () => {
    const { update, unmount } = renderFeed();
    scrollList(120);
    update({ messages: [message(6, 1, 'New', local(15, 11, 30)), ...messages] });
    const two = [
      message(7, 1, 'Newer', local(15, 11, 31)),
      message(6, 1, 'New', local(15, 11, 30)),
    ];
    update({ messages: [...two, ...messages] });
    drawFrame();
    expect(scrollTo).toHaveBeenCalledTimes(1);
    update({ messages: [message(8, 1, 'Newest', local(15, 11, 32)), ...two, ...messages] });
    unmount();
    drawFrame();
    expect(scrollTo).toHaveBeenCalledTimes(1);
  });

  it('keeps the active row in view at the next frame, once for moves before it', () => {
    const scrollIntoView = vi.fn();
    HTMLElement.prototype.scrollIntoView = scrollIntoView;
    renderFeed();
    drawFrame();
    scrollIntoView.mockClear();
    key('j');
    key('j');
    expect(scrollIntoView).not.toHaveBeenCalled();
    drawFrame();
    expect(scrollIntoView).toHaveBeenCalledTimes(1);
    expect(scrollIntoView.mock.contexts[0]).toBe(row(3).closest('li'));
  });

  it('asks a newly active first row into view only when the list is away from its top', () => {
    const scrollIntoView = vi.fn();
    HTMLElement.prototype.scrollIntoView = scrollIntoView;
    const { update } = renderFeed();
    drawFrame();
    expect(scrollIntoView).not.toHaveBeenCalled(); // the first row, of a list at its top
    const pushedOut = messages.slice(1); // the active message left the list
    update({ messages: pushedOut });
    drawFrame();
    expect(scrollIntoView).not.toHaveBeenCalled();
    scrollList(120);
    update({ messages: pushedOut.slice(1) });
    drawFrame();
    expect(scrollIntoView).toHaveBeenCalledTimes(1);
    expect(scrollIntoView.mock.contexts[0]).toBe(row(3).closest('li'));
  });

  it('draws only the two rows whose selection changed when moving with j', () => {
    renderFeed();
    const formatShortDate = vi.mocked(content.formatShortDate);
    formatShortDate.mockClear();
    key('j');
    expect(formatShortDate).toHaveBeenCalledTimes(2);
  });
});
