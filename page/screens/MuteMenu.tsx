import { useState, type MouseEvent } from 'react';
import { focusRing, joinClasses } from '../ui';
import { muteLabel, muteOptions } from './muteOptions';

export interface MuteMenuProps {
  appId: number;
  /** The stored expiry while it lies ahead, else null. */
  activeExpiry: number | null;
  now(): number;
  onMuteApp(appId: number, durationMs: number): void;
  onUnmuteApp(appId: number): void;
}

const entryClasses = joinClasses(
  'rounded px-3 py-1.5 text-left text-sm hover:bg-om-surface-muted',
  focusRing,
);

/** Opens above its summary and closes only through the summary or a choice. */
export function MuteMenu({ appId, activeExpiry, now, onMuteApp, onUnmuteApp }: MuteMenuProps) {
  const [open, setOpen] = useState(false);
  const muted = activeExpiry !== null;

  const toggle = (event: MouseEvent<HTMLElement>) => {
    event.preventDefault();
    setOpen((was) => !was);
  };

  return (
    <details open={open} className="relative">
      <summary
        onClick={toggle}
        title={muted ? 'Change mute for this app' : 'Mute toasts for this app'}
        className={joinClasses(
          'inline-flex cursor-pointer list-none items-center rounded-om px-4 py-2 text-sm font-medium text-om-text-muted hover:bg-om-surface-muted hover:text-om-text [&::-webkit-details-marker]:hidden',
          focusRing,
        )}
      >
        {muted ? '🔕 Muted' : '🔕 Mute app'}
      </summary>
      {open ? (
        <div className="absolute bottom-full left-0 z-50 mb-2 flex min-w-[180px] flex-col gap-0.5 rounded-om border border-om-border bg-om-surface p-1.5 shadow-lg">
          {muted ? (
            <p className="px-3 py-1 text-[11px] text-om-text-muted">{muteLabel(activeExpiry)}</p>
          ) : null}
          {muteOptions.map((option) => (
            <button
              key={option.label}
              type="button"
              className={joinClasses(entryClasses, 'text-om-text')}
              onClick={() => {
                setOpen(false);
                onMuteApp(appId, option.durationMs(now()));
              }}
            >
              {muted ? `Re-mute: ${option.label}` : option.label}
            </button>
          ))}
          {muted ? (
            <>
              <hr className="my-1 border-om-border" />
              <button
                type="button"
                className={joinClasses(entryClasses, 'text-om-primary')}
                onClick={() => {
                  setOpen(false);
                  onUnmuteApp(appId);
                }}
              >
                Unmute now
              </button>
            </>
          ) : null}
        </div>
      ) : null}
    </details>
  );
}
