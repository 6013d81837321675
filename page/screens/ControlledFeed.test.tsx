import { fireEvent, render } from '@testing-library/react';
import type { Message } from '../client';
import { emptyLocalState } from '../store/localState';
import type { FeedProps } from '../sync/screenProps';
import { createControlledFeed } from './ControlledFeed';
import { emptyFeedFilter, type FeedFilter } from './feedFilter';

const now = new Date(2024, 2, 15, 12, 0).getTime();
const message = (id: number, hour: number): Message => ({
  id,
  appid: 1,
  title: `Message ${id}`,
  message: '',
  priority: 5,
  date: new Date(2024, 2, 15, hour).toISOString(),
});
const messages = [message(5, 11), message(4, 10), message(3, 9)];

const baseProps: FeedProps<FeedFilter> = {
  messages,
  applications: [],
  gotifyUrl: 'https://gotify.test',
  appMutes: undefined,
  localState: emptyLocalState,
  filter: emptyFeedFilter,
  requestedSelectId: null,
  selectRequestCount: 0,
  onFilterChange: () => undefined,
  onLoadOlder: () => undefined,
  loadingOlder: false,
  noOlderRemaining: false,
  onTogglePin: () => undefined,
  onToggleDismiss: () => undefined,
  onDelete: () => undefined,
  onDeleteMany: () => undefined,
  onMarkReadMany: () => undefined,
  onSetPinnedMany: () => undefined,
  onSetDismissedMany: () => undefined,
  onMuteApp: () => undefined,
  onUnmuteApp: () => undefined,
};

const pressedRows = () =>
  [...document.querySelectorAll('[data-row-id]')]
    .filter((item) => item.querySelector('[aria-pressed="true"]'))
    .map((item) => Number(item.getAttribute('data-row-id')));
const row = (id: number) => document.querySelector(`[data-row-id="${id}"] [role="button"]`)!;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(now);
});
afterEach(() => vi.useRealTimers());

describe('the feed under the controller', () => {
  it('uses each selection request of the host once', () => {
    const Feed = createControlledFeed();
    const request = { requestedSelectId: 3, selectRequestCount: 1 };
    const { rerender, unmount } = render(<Feed {...baseProps} {...request} />);
    expect(pressedRows()).toEqual([3]);

    fireEvent.click(row(5));
    rerender(<Feed {...baseProps} {...request} messages={[message(6, 11), ...messages]} />);
    expect(pressedRows()).toEqual([5]);

    // The feed goes away while the settings show and comes back with the same request held.
    unmount();
    render(<Feed {...baseProps} {...request} />);
    expect(pressedRows()).toEqual([5]);
  });

  it('counts the same id asked for again as a new request', () => {
    const Feed = createControlledFeed();
    const { rerender } = render(
      <Feed {...baseProps} requestedSelectId={3} selectRequestCount={1} />,
    );
    fireEvent.click(row(4));
    rerender(<Feed {...baseProps} requestedSelectId={3} selectRequestCount={2} />);
    expect(pressedRows()).toEqual([3]);
  });

  it('keeps a request until its message is listed', () => {
    const Feed = createControlledFeed();
    const { rerender } = render(
      <Feed {...baseProps} requestedSelectId={7} selectRequestCount={1} />,
    );
    expect(pressedRows()).toEqual([5]);
    rerender(
      <Feed
        {...baseProps}
        messages={[message(7, 11), ...messages]}
        requestedSelectId={7}
        selectRequestCount={1}
      />,
    );
    expect(pressedRows()).toEqual([7]);
  });
});
