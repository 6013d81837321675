import { memo, useMemo } from 'react';
import type { Application, Message } from '../client';
import {
  AppAvatar,
  extractMedia,
  formatLongDate,
  isMarkdownMessage,
  MediaGallery,
  MessageBody,
  priorityBadge,
} from '../content';
import { Badge, Button, StarFilledIcon, StarIcon, TrashIcon, XIcon } from '../ui';
import { CopyBodyButton } from './CopyBodyButton';
import { appNameOf } from './feedFilter';
import { browserClock, type FeedClock } from './feedClock';
import { muteLabel } from './muteOptions';
import { MuteMenu } from './MuteMenu';
import { pageClipboard, type TextClipboard } from './useCopyStatus';
import { useActiveUntil } from './useActiveUntil';

export interface MessageDetailProps {
  message: Message;
  application?: Application;
  pinned: boolean;
  dismissed: boolean;
  /** The stored mute expiry of the message's application, expired ones included. */
  muteExpiry: number | null;
  onTogglePin(): void;
  onToggleDismiss(): void;
  onDelete(): void;
  onMuteApp(appId: number, durationMs: number): void;
  onUnmuteApp(appId: number): void;
  gotifyUrl: string;
  onBack?: () => void;
  clock?: FeedClock;
  /** Defaults to the page's clipboard; null stands for an engine without one. */
  clipboard?: TextClipboard | null;
}

/** Memoised: the feed's other changes (a new message in the list) do not draw it again. */
export const MessageDetail = memo(function MessageDetail({
  message,
  application,
  pinned,
  dismissed,
  muteExpiry,
  onTogglePin,
  onToggleDismiss,
  onDelete,
  onMuteApp,
  onUnmuteApp,
  gotifyUrl,
  onBack,
  clock = browserClock,
  clipboard = pageClipboard(),
}: MessageDetailProps) {
  const badge = priorityBadge(message.priority);
  const title = (message.title ?? '').trim();
  // The same elements while the message stays, so a redraw of the feed (a keystroke in the
  // search field, the controller's clock tick) does not render the Markdown again.
  const content = useMemo(
    () => (
      <>
        <MessageBody message={message} gotifyUrl={gotifyUrl} />
        <MediaGallery
          media={extractMedia(message, gotifyUrl).filter((item) => item.source === 'notification')}
        />
      </>
    ),
    [message, gotifyUrl],
  );
  const activeExpiry = useActiveUntil(muteExpiry, clock);

  return (
    <div className="flex h-full min-h-0 flex-col">
      {onBack ? (
        <div className="border-b border-om-border px-3 py-2 md:hidden">
          <Button type="button" variant="ghost" onClick={onBack}>
            ← Back to list
          </Button>
        </div>
      ) : null}
      {/* A pane of its own for each message: another message opens at its top, and no scroll
          position is written, which would lay the whole window out at once. The spacing sits
          inside it, so in a low window it can shrink to nothing rather than push the footer. */}
      <div key={message.id} className="min-h-0 flex-1 overflow-y-auto">
        <div className="flex flex-col gap-5 p-6">
          <header className="flex items-start gap-4">
            <AppAvatar application={application} fallbackId={message.appid} size={64} />
            <div className="min-w-0 flex-1">
              <p className="text-xs font-medium uppercase tracking-wide text-om-text-muted">
                {appNameOf(message, application)}
              </p>
              <h2 className="break-words font-brand text-xl text-om-text">
                {title === '' ? '(no title)' : title}
              </h2>
              <div className="mt-2 flex flex-wrap items-center gap-2 text-xs text-om-text-muted">
                <Badge tone={badge.tone}>{badge.label}</Badge>
                {isMarkdownMessage(message) ? <Badge tone="primary">MD</Badge> : null}
                {pinned ? <Badge tone="accent">pinned</Badge> : null}
                {dismissed ? <Badge tone="neutral">dismissed</Badge> : null}
                {activeExpiry !== null ? (
                  <Badge tone="warning">{muteLabel(activeExpiry)}</Badge>
                ) : null}
                <span>{formatLongDate(message.date)}</span>
              </div>
            </div>
          </header>
          <hr className="border-om-border" />
          {content}
        </div>
      </div>
      <footer className="flex flex-wrap items-center gap-2 border-t border-om-border bg-om-surface/60 px-4 py-3">
        <Button
          type="button"
          variant={pinned ? 'secondary' : 'ghost'}
          title={pinned ? 'Unpin message' : 'Pin message'}
          onClick={onTogglePin}
        >
          {pinned ? <StarFilledIcon size={16} /> : <StarIcon size={16} />}
          {pinned ? ' Unpin' : ' Pin'}
        </Button>
        <Button
          type="button"
          variant="ghost"
          title={
            dismissed
              ? 'Restore (still on Gotify server)'
              : 'Dismiss locally (still on Gotify server)'
          }
          onClick={onToggleDismiss}
        >
          <XIcon size={16} /> {dismissed ? 'Restore' : 'Dismiss'}
        </Button>
        {/* A new message gets no earlier copy status and a closed menu. */}
        <CopyBodyButton
          key={`copy-${message.id}`}
          text={message.message ?? ''}
          clipboard={clipboard}
          timers={clock}
        />
        <MuteMenu
          key={message.id}
          appId={message.appid}
          activeExpiry={activeExpiry}
          now={() => clock.now()}
          onMuteApp={onMuteApp}
          onUnmuteApp={onUnmuteApp}
        />
        <Button
          type="button"
          variant="danger"
          className="ml-auto"
          title="Delete from Gotify server (cannot be undone)"
          onClick={onDelete}
        >
          <TrashIcon size={16} /> Delete on server
        </Button>
      </footer>
    </div>
  );
});
