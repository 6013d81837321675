import { useEffect, useRef } from 'react';
import { Button, Card } from '../ui';
import { shortcutGroups } from './shortcuts';

// One width for every key column: that of the longest key text (monospace, so a `ch` a
// character), at least 112 px. Each description then starts where the others do.
const longestKeys = Math.max(
  ...shortcutGroups.flatMap((group) => group.rows.map(([keys]) => keys.length)),
);
const keyColumn = { width: `max(112px, ${longestKeys}ch)` };

export interface ShortcutHelpProps {
  onClose(): void;
}

/** Modal: the feed's keys stand still while it is open, and the shell closes it on Escape. */
export function ShortcutHelp({ onClose }: ShortcutHelpProps) {
  const closeRef = useRef<HTMLButtonElement>(null);
  useEffect(() => closeRef.current?.focus(), []);

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/45 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="shortcut-help-title"
        data-shortcut-help="true"
        className="max-h-[90vh] w-full max-w-2xl overflow-y-auto rounded-om border border-om-border bg-om-surface p-6 shadow-lg"
      >
        <div className="flex items-start justify-between gap-4">
          <div>
            <h2 id="shortcut-help-title" className="text-lg font-semibold text-om-text">
              Keyboard shortcuts
            </h2>
            <p className="mt-1 text-sm text-om-text-muted">
              Shortcuts are ignored while typing in inputs or editable fields.
            </p>
          </div>
          <Button
            ref={closeRef}
            type="button"
            variant="ghost"
            aria-label="Close shortcut help"
            onClick={onClose}
          >
            Close
          </Button>
        </div>
        <div className="mt-4 grid gap-4 sm:grid-cols-2">
          {shortcutGroups.map((group) => (
            <Card key={group.title} className="p-4">
              <h3 className="mb-2 text-xs font-semibold uppercase tracking-wide text-om-text-muted">
                {group.title}
              </h3>
              <dl className="flex flex-col gap-1.5 text-sm">
                {group.rows.map(([keys, description]) => (
                  <div key={keys + description} className="flex gap-3">
                    <dt
                      className="shrink-0 whitespace-nowrap font-mono text-om-primary"
                      style={keyColumn}
                    >
                      {keys}
                    </dt>
                    <dd className="text-om-text">{description}</dd>
                  </div>
                ))}
              </dl>
            </Card>
          ))}
        </div>
      </div>
    </div>
  );
}
