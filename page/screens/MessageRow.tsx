import { memo, type KeyboardEvent, type MouseEvent } from 'react';
import type { Application, Message } from '../client';
import {
  AppAvatar,
  cleanMarkdownBody,
  formatShortDate,
  hasImage,
  hasMore,
  isMarkdownMessage,
  MarkdownBody,
  priorityBadge,
  stripMarkdownInline,
  toneBarClass,
} from '../content';
import { focusRing, ImageIcon, joinClasses, type BadgeTone } from '../ui';
import { appNameOf } from './feedFilter';
import { previewLine, previewMarkdownSource } from './previewLine';

export type RowSelectEvent = MouseEvent<HTMLElement> | KeyboardEvent<HTMLElement>;

export interface MessageRowProps {
  message: Message;
  application?: Application;
  selected: boolean;
  pinned: boolean;
  dismissed: boolean;
  unread: boolean;
  onSelect(event: RowSelectEvent): void;
  /**
   * Start of the local day the feed is drawn for. A new day redraws the memoised row, so a
   * date of yesterday no longer reads as a time of today (pinned rows keep their section).
   */
  today: number;
  /**
   * Far below the top of the list, where a new message never lands: out of view it is skipped,
   * so a burst that puts a hundred rows in at once lays out only the rows near the top.
   */
  farBelow: boolean;
}

/**
 * Rows from here down skip their content out of view. Above, where each new message lands, a
 * skipping row would lay the page out three times per drawn message (a new skipping row again in
 * its first frame, the row pushed out of view once more in the next).
 */
export const rowsAlwaysLaidOut = 24;

const toneTextClasses: Record<BadgeTone, string> = {
  danger: 'text-om-danger',
  warning: 'text-om-warning',
  accent: 'text-om-accent',
  primary: 'text-om-primary',
  success: 'text-om-success',
  neutral: 'text-om-text-muted',
};

function firstBodyLine(message: Message, markdown: boolean, image: boolean): string {
  const body = message.message ?? '';
  const text = markdown ? cleanMarkdownBody(body, { hasMedia: image }) : body;
  return (
    text
      .split('\n')
      .map((line) => line.trim())
      .find((line) => line !== '') ?? ''
  );
}

function Separator() {
  return <span aria-hidden="true">·</span>;
}

/** Memoised: a row draws again only when its own message or marks change. */
export const MessageRow = memo(function MessageRow({
  message,
  application,
  selected,
  pinned,
  dismissed,
  unread,
  onSelect,
  today,
  farBelow,
}: MessageRowProps) {
  const badge = priorityBadge(message.priority);
  const appName = appNameOf(message, application);
  const markdown = isMarkdownMessage(message);
  const image = hasImage(message);
  const more = hasMore(message);
  const firstLine = firstBodyLine(message, markdown, image);
  const preview = previewLine(markdown ? stripMarkdownInline(firstLine) : firstLine);
  const title = (message.title ?? '').trim();

  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.target !== event.currentTarget) return;
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    onSelect(event);
  };

  return (
    // Each row draws its own separator: a rule between siblings would restyle every row of the
    // list whenever a message is inserted at its top. A row contains its layout and its painting,
    // so a message inserted above moves the rows below as whole boxes: the engine neither lays
    // out nor walks their insides again.
    <li
      data-row-id={message.id}
      className={joinClasses(
        'border-b border-om-border/60',
        farBelow
          ? '[contain-intrinsic-size:auto_81px] [content-visibility:auto]'
          : '[contain:layout_paint]',
      )}
    >
      <div
        role="button"
        tabIndex={0}
        aria-pressed={selected}
        onClick={onSelect}
        onKeyDown={onKeyDown}
        className={joinClasses(
          'relative flex cursor-pointer gap-3 py-3 pl-4 pr-3',
          // Inside: the row clips what it draws outside its box.
          focusRing,
          'focus-visible:ring-inset',
          selected ? 'bg-om-surface-muted' : 'hover:bg-om-surface-muted/50',
          dismissed && 'opacity-60',
        )}
      >
        <span
          aria-hidden="true"
          className={joinClasses(
            'absolute inset-y-0 left-0',
            selected ? 'w-1.5' : 'w-1',
            toneBarClass(badge.tone),
          )}
        />
        <AppAvatar application={application} fallbackId={message.appid} size={40} />
        <div className="min-w-0 flex-1">
          <div className="flex items-center gap-2">
            {unread ? (
              <span
                role="img"
                aria-label="unread"
                className="h-1.5 w-1.5 shrink-0 rounded-full bg-om-primary"
              />
            ) : null}
            <span
              className={joinClasses(
                'min-w-0 flex-1 truncate text-sm text-om-text',
                unread && 'font-semibold',
              )}
            >
              {title || preview || appName}
            </span>
            <span className="shrink-0 text-[11px] text-om-text-muted">
              {formatShortDate(message.date, new Date(today))}
            </span>
          </div>
          <div className="mt-0.5 flex items-center gap-1 text-xs text-om-text-muted">
            <span className="min-w-0 truncate">{appName}</span>
            <Separator />
            <span className={joinClasses('shrink-0', toneTextClasses[badge.tone])}>
              {badge.label}
            </span>
            {pinned ? (
              <>
                <Separator />
                <span className="shrink-0 text-om-accent">pinned</span>
              </>
            ) : null}
            {dismissed ? (
              <>
                <Separator />
                <span className="shrink-0">dismissed</span>
              </>
            ) : null}
            <span className="ml-auto flex shrink-0 items-center gap-1">
              {markdown ? (
                <span
                  title="Markdown body"
                  className="rounded bg-om-primary/15 px-1 text-[10px] font-medium text-om-primary"
                >
                  MD
                </span>
              ) : null}
              {image ? (
                <span title="Contains image" role="img" aria-label="Contains image">
                  <ImageIcon size={12} />
                </span>
              ) : null}
              {more ? (
                <span
                  title="More content"
                  className="rounded bg-om-surface-muted px-1 text-[10px] text-om-text-muted"
                >
                  +more
                </span>
              ) : null}
            </span>
          </div>
          {title !== '' && firstLine !== '' ? (
            markdown ? (
              // One line of the row's small text, cut at its end: what the renderer puts in it
              // (code, marks) keeps that size and does not wrap, so no slice of a line below it
              // shows under the box's lower edge.
              <div className="mt-0.5 max-h-4 overflow-hidden text-xs leading-4 text-om-text-muted [&_*]:[font-size:inherit] [&_*]:[line-height:inherit] [&_p]:m-0 [&_p]:truncate">
                <MarkdownBody source={previewMarkdownSource(firstLine)} variant="preview" />
              </div>
            ) : (
              <p className="mt-0.5 truncate text-xs text-om-text-muted">{preview}</p>
            )
          ) : null}
        </div>
      </div>
    </li>
  );
});
