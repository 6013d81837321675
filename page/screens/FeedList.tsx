import type { ReactNode } from 'react';
import type { Application, Message } from '../client';
import type { LocalState } from '../store/localState';
import { Button } from '../ui';
import type { DayCounts, DayGroup } from './dayGroups';
import type { SelectModifiers } from './feedSelection';
import { MessageRow, rowsAlwaysLaidOut } from './MessageRow';

export interface FeedListProps {
  pinned: readonly Message[];
  groups: readonly DayGroup[];
  counts: DayCounts;
  today: number;
  appsById: ReadonlyMap<number, Application>;
  localState: LocalState;
  selectedIds: ReadonlySet<number>;
  rowSelectHandler(id: number): (event: SelectModifiers) => void;
  onLoadOlder?: () => void;
  loadingOlder: boolean;
  noOlderRemaining: boolean;
}

function Section({ heading, children }: { heading: string | null; children: ReactNode }) {
  return (
    <section>
      {heading === null ? null : (
        <h3 className="sticky top-0 z-10 border-b border-om-border bg-om-surface px-4 py-1.5 text-[11px] font-semibold uppercase tracking-wide text-om-text-muted">
          {heading}
        </h3>
      )}
      <ul>{children}</ul>
    </section>
  );
}

export function FeedList({
  pinned,
  groups,
  counts,
  today,
  appsById,
  localState,
  selectedIds,
  rowSelectHandler,
  onLoadOlder,
  loadingOlder,
  noOlderRemaining,
}: FeedListProps) {
  let position = 0;
  const row = (message: Message) => (
    <MessageRow
      key={message.id}
      farBelow={position++ >= rowsAlwaysLaidOut}
      message={message}
      application={appsById.get(message.appid)}
      selected={selectedIds.has(message.id)}
      pinned={localState.pinnedIds.has(message.id)}
      dismissed={localState.dismissedIds.has(message.id)}
      unread={!localState.readIds.has(message.id)}
      onSelect={rowSelectHandler(message.id)}
      today={today}
    />
  );

  return (
    <>
      {groups.length > 0 ? (
        <p
          data-testid="feed-count-chips"
          className="flex flex-wrap gap-1.5 border-b border-om-border px-4 py-2 text-xs text-om-text-muted"
        >
          <span>
            Today <b className="text-om-text">{counts.today}</b>
          </span>
          <span aria-hidden="true">·</span>
          <span>
            7 days <b className="text-om-text">{counts.last7}</b>
          </span>
          <span aria-hidden="true">·</span>
          <span>
            All <b className="text-om-text">{counts.all}</b>
          </span>
        </p>
      ) : null}
      {pinned.length > 0 ? (
        <Section heading={`Pinned · ${pinned.length}`}>{pinned.map(row)}</Section>
      ) : null}
      {groups.map((group, index) => (
        <Section
          key={group.key}
          heading={
            // Today's rows go without a heading only at the top; under the pinned section they
            // would read as pinned.
            index === 0 && group.key === 'today' && pinned.length === 0
              ? null
              : `${group.label} · ${group.items.length}`
          }
        >
          {group.items.map(row)}
        </Section>
      ))}
      {onLoadOlder ? (
        <div className="flex justify-center px-4 py-3 text-xs text-om-text-muted">
          {noOlderRemaining ? (
            <span>No older messages.</span>
          ) : (
            <Button type="button" variant="ghost" disabled={loadingOlder} onClick={onLoadOlder}>
              {loadingOlder ? 'Loading…' : 'Load older'}
            </Button>
          )}
        </div>
      ) : null}
    </>
  );
}
