import { Button } from '../ui';

export interface BulkActionBarProps {
  count: number;
  allRead: boolean;
  allPinned: boolean;
  allDismissed: boolean;
  onMarkRead(): void;
  onSetPinned(on: boolean): void;
  onSetDismissed(on: boolean): void;
  onClearSelection(): void;
  onDelete(): void;
}

export function BulkActionBar({
  count,
  allRead,
  allPinned,
  allDismissed,
  onMarkRead,
  onSetPinned,
  onSetDismissed,
  onClearSelection,
  onDelete,
}: BulkActionBarProps) {
  return (
    <div
      data-testid="bulk-action-bar"
      className="flex flex-wrap items-center gap-2 rounded-om border border-om-border bg-om-surface px-3 py-2"
    >
      <span className="text-sm font-medium text-om-text">
        <span data-testid="bulk-count">{count}</span> selected
      </span>
      <div className="ml-auto flex flex-wrap items-center gap-2">
        <Button type="button" variant="secondary" disabled={allRead} onClick={onMarkRead}>
          Mark read
        </Button>
        <Button type="button" variant="secondary" onClick={() => onSetPinned(!allPinned)}>
          {allPinned ? 'Unpin' : 'Pin'}
        </Button>
        <Button type="button" variant="secondary" onClick={() => onSetDismissed(!allDismissed)}>
          {allDismissed ? 'Restore' : 'Dismiss'}
        </Button>
        <Button type="button" variant="secondary" onClick={onClearSelection}>
          Clear selection
        </Button>
        <Button type="button" variant="danger" onClick={onDelete}>
          Delete {count} from server
        </Button>
      </div>
    </div>
  );
}
