import { memo } from 'react';
import type { PauseState } from '../notify/notificationGate';
import type { ConnectionState } from '../sync/state';
import { DropdownMenu, MenuItem, MenuSeparator } from '../ui';
import { quickDurationsMs } from './muteOptions';

export interface ShellMenuProps {
  pauseKind: PauseState['kind'];
  connectionState: ConnectionState;
  refreshing: boolean;
  onTogglePause(): void;
  onSnooze(durationMs: number): void;
  onSnoozeUntilNineAm(): void;
  onClearSnooze(): void;
  onRefresh?: () => void;
  onShowShortcuts(): void;
  onQuit(): void;
}

const snoozeEntries: ReadonlyArray<readonly [string, number]> = [
  ['Snooze 15 minutes', quickDurationsMs[0]],
  ['Snooze 1 hour', quickDurationsMs[1]],
  ['Snooze 4 hours', quickDurationsMs[2]],
];

/**
 * The header's overflow menu: pause and snooze, refresh, the shortcut help, quit. Drawn again only
 * when what it shows changes, not with every message the header counts.
 */
export const ShellMenu = memo(function ShellMenu(props: ShellMenuProps) {
  const { pauseKind, onRefresh } = props;
  return (
    <DropdownMenu label={<span aria-hidden="true">⋯</span>}>
      <MenuItem onClick={() => props.onTogglePause()}>
        {pauseKind === 'manual' ? 'Resume notifications' : 'Pause indefinitely'}
      </MenuItem>
      {snoozeEntries.map(([label, durationMs]) => (
        <MenuItem key={label} onClick={() => props.onSnooze(durationMs)}>
          {label}
        </MenuItem>
      ))}
      <MenuItem onClick={() => props.onSnoozeUntilNineAm()}>Snooze until 9:00 am</MenuItem>
      {pauseKind === 'snooze' ? (
        <MenuItem onClick={() => props.onClearSnooze()}>Clear snooze</MenuItem>
      ) : null}
      <MenuSeparator />
      {onRefresh ? (
        <MenuItem
          onClick={() => onRefresh()}
          disabled={props.refreshing || props.connectionState !== 'connected'}
        >
          {props.refreshing ? 'Refreshing…' : 'Refresh'}
        </MenuItem>
      ) : null}
      <MenuItem onClick={() => props.onShowShortcuts()}>Keyboard shortcuts</MenuItem>
      <MenuSeparator />
      <MenuItem onClick={() => props.onQuit()}>Quit Ombrix</MenuItem>
    </DropdownMenu>
  );
});
