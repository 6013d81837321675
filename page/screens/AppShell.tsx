import { useCallback, useState } from 'react';
import { LinkHoverProvider } from '../content/linkHover';
import { pauseBadgeText } from '../notify/pauseLabels';
import type { ShellProps } from '../sync/screenProps';
import { Badge, Button } from '../ui';
import { ConnectionStatus } from './ConnectionStatus';
import { LinkStatusLine } from './LinkStatusLine';
import { shellKeyAction } from './shellKeys';
import { ShellMenu } from './ShellMenu';
import { ShortcutHelp } from './ShortcutHelp';
import { useWindowKeyDown } from './useWindowKeyDown';

export type AppShellProps = Omit<ShellProps, 'onRefresh'> & { onRefresh?: () => void };

/** The main window's frame: the header, the scrolling main area and the link status line. */
export function AppShell(props: AppShellProps) {
  const { unreadCount, pause } = props;
  const [shortcutHelpOpen, setShortcutHelpOpen] = useState(false);
  const [hoveredLink, setHoveredLink] = useState('');
  const pauseText = pauseBadgeText(pause);
  const showShortcuts = useCallback(() => setShortcutHelpOpen(true), []);

  useWindowKeyDown((event) => {
    const action = shellKeyAction(event, shortcutHelpOpen);
    if (action === null) return;
    event.preventDefault();
    setShortcutHelpOpen(action === 'open-help');
  });

  return (
    <div className="flex h-full flex-col">
      <header className="relative z-40 flex flex-col gap-3 border-b border-om-border bg-om-surface/80 px-6 py-3 sm:flex-row sm:items-center sm:justify-between">
        <div className="flex min-w-0 flex-wrap items-center gap-3">
          <img
            src="/ombrix_logo.png"
            alt="Ombrix"
            draggable={false}
            className="h-14 w-auto select-none"
          />
          <ConnectionStatus
            state={props.connectionState}
            streamLive={props.streamLive}
            detail={props.connectionDetail}
          />
          {unreadCount > 0 ? <Badge tone="primary">{unreadCount} unread</Badge> : null}
          {pauseText !== null ? <Badge tone="warning">{pauseText}</Badge> : null}
        </div>
        {/* One row at any width: the left group wraps instead. */}
        <div className="flex shrink-0 items-center gap-2">
          <Button
            type="button"
            variant="ghost"
            title="Mark all messages as read"
            disabled={unreadCount === 0}
            onClick={() => props.onMarkAllRead()}
          >
            Mark all read
          </Button>
          <Button type="button" variant="secondary" onClick={() => props.onOpenSettings()}>
            Settings
          </Button>
          <ShellMenu
            pauseKind={pause.kind}
            connectionState={props.connectionState}
            refreshing={props.refreshing}
            onTogglePause={props.onTogglePause}
            onSnooze={props.onSnooze}
            onSnoozeUntilNineAm={props.onSnoozeUntilNineAm}
            onClearSnooze={props.onClearSnooze}
            onRefresh={props.onRefresh}
            onShowShortcuts={showShortcuts}
            onQuit={props.onQuit}
          />
        </div>
      </header>
      <LinkHoverProvider onHover={setHoveredLink}>
        <main className="min-h-0 flex-1 overflow-y-auto bg-om-bg p-6">{props.children}</main>
      </LinkHoverProvider>
      <LinkStatusLine href={hoveredLink} />
      {shortcutHelpOpen ? <ShortcutHelp onClose={() => setShortcutHelpOpen(false)} /> : null}
    </div>
  );
}
