import { memo, useEffect, useRef, useState } from 'react';
import type { Application } from '../client';
import { priorityBucketLabels, priorityBuckets, type PriorityBucket } from '../content';
import { focusRing, inputFieldClasses, joinClasses, SearchIcon } from '../ui';
import { isEditableTarget, isModalOpen } from './editableTarget';
import { activeFilterCount, type FeedFilter } from './feedFilter';
import { FilterChip } from './FilterChip';
import { useWindowKeyDown } from './useWindowKeyDown';

export interface FeedFilterBarProps {
  filter: FeedFilter;
  apps: readonly Application[];
  dismissedCount: number;
  onQueryChange(text: string): void;
  onToggleApp(appId: number): void;
  onTogglePriority(bucket: PriorityBucket): void;
  onToggleShowDismissed(): void;
  onClearFilters(): void;
}

export const feedFilterPanelId = 'feed-filter-panel';

/** Memoised: a new message draws it again only when it changes what the bar shows. */
export const FeedFilterBar = memo(function FeedFilterBar({
  filter,
  apps,
  dismissedCount,
  onQueryChange,
  onToggleApp,
  onTogglePriority,
  onToggleShowDismissed,
  onClearFilters,
}: FeedFilterBarProps) {
  const [open, setOpen] = useState(false);
  const [focusSearch, setFocusSearch] = useState(false);
  const searchRef = useRef<HTMLInputElement>(null);
  const active = activeFilterCount(filter);

  useWindowKeyDown((event) => {
    if (event.key !== '/' || event.defaultPrevented || isModalOpen()) return;
    if (isEditableTarget(event.target)) return;
    event.preventDefault();
    setOpen(true);
    setFocusSearch(true);
  });

  // The field can take the focus only once the panel is shown.
  useEffect(() => {
    if (!focusSearch || !open) return;
    setFocusSearch(false);
    searchRef.current?.focus();
    searchRef.current?.select();
  }, [focusSearch, open]);

  return (
    // Open in a low window, the panel scrolls within part of the feed's height rather than
    // squeeze the panes below it past the detail pane's footer.
    <div className="max-h-[40%] shrink-0 overflow-y-auto rounded-om border border-om-border bg-om-surface">
      <div className="flex flex-wrap items-center gap-3 px-3 py-2">
        <button
          type="button"
          aria-expanded={open}
          aria-controls={feedFilterPanelId}
          onClick={() => setOpen((was) => !was)}
          className={joinClasses(
            'inline-flex items-center gap-2 rounded-om px-2 py-1 text-sm font-medium text-om-text hover:bg-om-surface-muted',
            focusRing,
          )}
        >
          <SearchIcon size={16} />
          Search &amp; filters
          <span aria-hidden="true" className="text-xs text-om-text-muted">
            {open ? '▴' : '▾'}
          </span>
        </button>
        <div className="ml-auto flex items-center gap-3 text-xs text-om-text-muted">
          <span>{active === 0 ? 'All messages' : `${active} active`}</span>
          {active > 0 ? (
            <button
              type="button"
              onClick={onClearFilters}
              className={joinClasses('rounded text-om-primary hover:underline', focusRing)}
            >
              Clear filters
            </button>
          ) : null}
        </div>
      </div>
      <div
        id={feedFilterPanelId}
        hidden={!open}
        className={joinClasses(
          open ? 'flex' : 'hidden',
          'flex-col gap-3 border-t border-om-border px-3 py-3',
        )}
      >
        <div className="relative">
          <SearchIcon
            size={16}
            className="pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 text-om-text-muted"
          />
          <input
            ref={searchRef}
            type="search"
            value={filter.query}
            onChange={(event) => onQueryChange(event.target.value)}
            placeholder="Search title, message, or app… (press /)"
            aria-label="Search messages"
            autoComplete="off"
            spellCheck={false}
            className={joinClasses(inputFieldClasses, 'pl-9 text-sm')}
          />
        </div>
        {apps.length > 0 ? (
          <div className="flex flex-wrap items-center gap-2">
            <span className="text-xs font-medium text-om-text-muted">Apps</span>
            {apps.map((app) => (
              <FilterChip
                key={app.id}
                title={app.description || app.name}
                selected={filter.selectedAppIds.has(app.id)}
                onClick={() => onToggleApp(app.id)}
              >
                {app.name}
              </FilterChip>
            ))}
          </div>
        ) : null}
        <div className="flex flex-wrap items-center gap-2">
          <span className="text-xs font-medium text-om-text-muted">Priority</span>
          {priorityBuckets.map((bucket) => (
            <FilterChip
              key={bucket}
              selected={filter.selectedPriorities.has(bucket)}
              onClick={() => onTogglePriority(bucket)}
            >
              {priorityBucketLabels[bucket]}
            </FilterChip>
          ))}
          {dismissedCount > 0 ? (
            <FilterChip
              className="ml-auto"
              selected={filter.showDismissed}
              onClick={onToggleShowDismissed}
            >
              {filter.showDismissed
                ? `Hide ${dismissedCount} dismissed`
                : `Show ${dismissedCount} dismissed`}
            </FilterChip>
          ) : null}
        </div>
      </div>
    </div>
  );
});
