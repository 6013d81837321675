import { useCallback, useLayoutEffect, useMemo, useRef } from 'react';
import type { Application, Message } from '../client';
import type { PriorityBucket } from '../content';
import { appMuteExpiry, type AppMutes } from '../store/appMutes';
import type { LocalState } from '../store/localState';
import { Button, EmptyState, EyeOffIcon, InboxIcon, joinClasses, SearchIcon } from '../ui';
import { BulkActionBar } from './BulkActionBar';
import { isModalOpen } from './editableTarget';
import { browserClock, type FeedClock } from './feedClock';
import {
  emptyFeedFilter,
  isFilterActive,
  withAppToggled,
  withPriorityToggled,
  withQuery,
  withShowDismissedToggled,
  type FeedFilter,
} from './feedFilter';
import { FeedFilterBar } from './FeedFilterBar';
import { feedKeyAction } from './feedKeys';
import { FeedList } from './FeedList';
import { clearSelection, selectFromRow, type SelectModifiers } from './feedSelection';
import { MessageDetail } from './MessageDetail';
import type { TextClipboard } from './useCopyStatus';
import { useFeedScrolling } from './useFeedScrolling';
import { useFeedSelection } from './useFeedSelection';
import { useFeedView } from './useFeedView';
import { useMidnightCounter } from './useMidnightCounter';
import { useRowSelectHandlers } from './useRowSelectHandlers';
import { useWindowKeyDown } from './useWindowKeyDown';

export interface MessageFeedProps {
  /** Newest first. */
  messages: readonly Message[];
  applications: readonly Application[];
  gotifyUrl: string;
  localState: LocalState;
  filter: FeedFilter;
  /** The message a toast asked to show, until `onSelectRequestUsed` withdraws it. */
  requestedSelectId: number | null;
  onSelectRequestUsed(): void;
  onFilterChange(filter: FeedFilter): void;
  onTogglePin(id: number): void;
  onToggleDismiss(id: number): void;
  onDelete(id: number): void;
  onDeleteMany(ids: number[]): void;
  onMarkReadMany(ids: number[]): void;
  onSetPinnedMany(ids: number[], on: boolean): void;
  onSetDismissedMany(ids: number[], on: boolean): void;
  appMutes: AppMutes | undefined;
  onMuteApp(appId: number, durationMs: number): void;
  onUnmuteApp(appId: number): void;
  onLoadOlder?: () => void;
  loadingOlder: boolean;
  noOlderRemaining: boolean;
  /** Keep it the same object between draws: a new one re-arms the midnight timer. */
  clock?: FeedClock;
  clipboard?: TextClipboard | null;
}

export function MessageFeed(props: MessageFeedProps) {
  const { messages, localState, filter, onFilterChange } = props;
  const clock = props.clock ?? browserClock;
  const dayCounter = useMidnightCounter(clock);
  const view = useFeedView(messages, props.applications, localState, filter, dayCounter, () =>
    clock.now(),
  );
  const [selection, setSelection] = useFeedSelection(
    view,
    props.requestedSelectId,
    props.onSelectRequestUsed,
  );
  const selectedIds = useMemo(() => new Set(selection.selected), [selection.selected]);
  const filterActive = isFilterActive(filter);
  const listPane = useRef<HTMLDivElement>(null);
  const onListScroll = useFeedScrolling(
    listPane,
    selection.active,
    { firstDrawn: view.order[0] ?? null, firstListed: view.firstListed },
    filterActive,
  );

  // Window keys and row clicks run after the draw; they read the values on screen from here, set
  // once a drawing is committed (one drawn in the background may be set aside before it is).
  const latest = useRef({ props, view, selection });
  useLayoutEffect(() => {
    latest.current = { props, view, selection };
  });

  useWindowKeyDown((event) => {
    const { props: current, view: shown, selection: selected } = latest.current;
    const action = feedKeyAction(event, {
      selection: selected,
      order: shown.order,
      pinnedIds: current.localState.pinnedIds,
      dismissedIds: current.localState.dismissedIds,
      modalOpen: isModalOpen(),
    });
    if (action === null) return;
    event.preventDefault();
    switch (action.kind) {
      case 'select':
        return setSelection(action.selection);
      case 'delete':
        return current.onDeleteMany(action.ids);
      case 'markRead':
        return current.onMarkReadMany(action.ids);
      case 'setPinned':
        return current.onSetPinnedMany(action.ids, action.on);
      case 'setDismissed':
        return current.onSetDismissedMany(action.ids, action.on);
    }
  });

  const rowSelectHandler = useRowSelectHandlers(
    (id: number, modifiers: SelectModifiers) =>
      setSelection((current) => selectFromRow(current, id, modifiers, view.order)),
    view.listIds,
  );

  const clear = useCallback(() => setSelection(clearSelection()), [setSelection]);
  const filterHandlers = useMemo(
    () => ({
      onQueryChange: (query: string) => onFilterChange(withQuery(filter, query)),
      onToggleApp: (appId: number) => onFilterChange(withAppToggled(filter, appId)),
      onTogglePriority: (bucket: PriorityBucket) =>
        onFilterChange(withPriorityToggled(filter, bucket)),
      onToggleShowDismissed: () => onFilterChange(withShowDismissedToggled(filter)),
      onClearFilters: () => onFilterChange(emptyFeedFilter),
    }),
    [filter, onFilterChange],
  );
  const clearFilters = filterHandlers.onClearFilters;
  const activeId = selection.active;
  const { onTogglePin, onToggleDismiss, onDelete } = props;
  const detailHandlers = useMemo(
    () =>
      activeId === null
        ? null
        : {
            onTogglePin: () => onTogglePin(activeId),
            onToggleDismiss: () => onToggleDismiss(activeId),
            onDelete: () => onDelete(activeId),
          },
    [activeId, onTogglePin, onToggleDismiss, onDelete],
  );
  const clearFiltersButton = (
    <Button type="button" variant="secondary" onClick={clearFilters}>
      Clear filters
    </Button>
  );

  if (messages.length === 0)
    return (
      <EmptyState
        icon={<InboxIcon size={48} />}
        title="No messages yet"
        description="When Gotify receives new messages, they will appear here as cards."
      />
    );

  const filterBar = (
    <FeedFilterBar
      filter={filter}
      apps={view.chipApps}
      dismissedCount={view.dismissedCount}
      {...filterHandlers}
    />
  );

  if (view.order.length === 0)
    return (
      <div className="flex h-full min-h-0 flex-col gap-4">
        {filterBar}
        {filterActive ? (
          <EmptyState
            icon={<SearchIcon size={48} />}
            title="No messages match your filters"
            description="Try clearing one of the active filters or the search query."
            action={clearFiltersButton}
          />
        ) : (
          <EmptyState
            icon={<EyeOffIcon size={48} />}
            title="No messages to show"
            description="All current messages are dismissed. Enable 'Show dismissed' to see them."
          />
        )}
      </div>
    );

  const selectedMessages = messages.filter((message) => selectedIds.has(message.id));
  const every = (marks: ReadonlySet<number>) => selectedMessages.every((m) => marks.has(m.id));
  const active = selection.active === null ? undefined : view.messagesById.get(selection.active);
  const selectedInOrder = [...selection.selected];

  let detail;
  if (active && detailHandlers && view.visibleIds.has(active.id)) {
    const id = active.id;
    detail = (
      <MessageDetail
        message={active}
        application={view.appsById.get(active.appid)}
        pinned={localState.pinnedIds.has(id)}
        dismissed={localState.dismissedIds.has(id)}
        muteExpiry={appMuteExpiry(props.appMutes, active.appid)}
        {...detailHandlers}
        onMuteApp={props.onMuteApp}
        onUnmuteApp={props.onUnmuteApp}
        gotifyUrl={props.gotifyUrl}
        onBack={clear}
        clock={clock}
        clipboard={props.clipboard}
      />
    );
  } else if (active && view.filteredOutIds.has(active.id)) {
    detail = (
      <EmptyState
        className="m-4"
        icon={<EyeOffIcon size={48} />}
        title="Selected message hidden by filter"
        description="Clear the active filter or pick a different message from the list."
        action={clearFiltersButton}
      />
    );
  } else {
    detail = (
      <EmptyState
        className="m-4"
        icon={<InboxIcon size={48} />}
        title="Select a message"
        description="Pick a message from the list to read it here."
      />
    );
  }

  return (
    <div className="flex h-full min-h-0 flex-col gap-4">
      {filterBar}
      {selection.selected.length >= 2 ? (
        <BulkActionBar
          count={selection.selected.length}
          allRead={every(localState.readIds)}
          allPinned={every(localState.pinnedIds)}
          allDismissed={every(localState.dismissedIds)}
          onMarkRead={() => props.onMarkReadMany(selectedMessages.map((m) => m.id))}
          onSetPinned={(on) => props.onSetPinnedMany(selectedInOrder, on)}
          onSetDismissed={(on) => props.onSetDismissedMany(selectedInOrder, on)}
          onClearSelection={clear}
          onDelete={() => props.onDeleteMany(selectedInOrder)}
        />
      ) : null}
      <div className="flex min-h-0 flex-1 overflow-hidden rounded-om border border-om-border bg-om-surface">
        {/* Below 768 px one pane at a time: the detail while a message is active. */}
        <div
          ref={listPane}
          onScroll={onListScroll}
          className={joinClasses(
            'min-h-0 w-full overflow-y-auto md:block md:w-80 md:shrink-0 md:border-r md:border-om-border lg:w-96',
            active ? 'hidden' : 'block',
          )}
        >
          <FeedList
            pinned={view.pinned}
            groups={view.groups}
            counts={view.counts}
            today={view.today}
            appsById={view.appsById}
            localState={localState}
            selectedIds={selectedIds}
            rowSelectHandler={rowSelectHandler}
            onLoadOlder={props.onLoadOlder}
            loadingOlder={props.loadingOlder}
            noOlderRemaining={props.noOlderRemaining}
          />
        </div>
        <div
          className={joinClasses(
            'min-h-0 min-w-0 flex-1 flex-col md:flex',
            active ? 'flex' : 'hidden',
          )}
        >
          {detail}
        </div>
      </div>
    </div>
  );
}
