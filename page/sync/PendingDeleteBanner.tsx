import { Button } from '../ui';
import type { PendingDelete } from './state';

export interface PendingDeleteBannerProps {
  pending: PendingDelete;
  onUndo(): void;
  onDeleteNow(): void;
}

/** The confirmed delete during its undo period, with a bar that runs out with it. */
export function PendingDeleteBanner({ pending, onUndo, onDeleteNow }: PendingDeleteBannerProps) {
  return (
    <div
      role="status"
      className="relative mb-4 flex shrink-0 items-center gap-3 overflow-hidden rounded-om border border-om-warning/40 bg-om-warning/10 px-4 py-2 text-sm text-om-text"
    >
      <span className="flex-1">{`Deleting ${pending.label}…`}</span>
      <Button type="button" variant="ghost" className="px-2 py-1 text-xs" onClick={onUndo}>
        Undo
      </Button>
      <Button type="button" variant="ghost" className="px-2 py-1 text-xs" onClick={onDeleteNow}>
        Delete now
      </Button>
      <div className="undo-countdown-bar absolute bottom-0 left-0 h-0.5 bg-om-warning" />
    </div>
  );
}
