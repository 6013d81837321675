import { useMemo, type KeyboardEvent } from 'react';
import type { Application } from '../client/types';
import {
  AppAvatar,
  cleanMarkdownBody,
  formatShortDate,
  MarkdownBody,
  priorityBadge,
} from '../content';
import { focusRing, joinClasses, XIcon } from '../ui';
import { IconButton } from './IconButton';
import { toastBadgeStyle } from './toastBadge';
import { ToastCountdownBar } from './ToastCountdownBar';
import { ToastMedia } from './ToastMedia';
import type { ToastPayload } from './toastPayload';
import './toast.css';

export interface ToastCardProps {
  payload: ToastPayload;
  onDismiss: () => void;
  onOpen: () => void;
  /** True when the pointer enters the card, false when it leaves. */
  onHoverChange: (hovered: boolean) => void;
  durationMs?: number;
  remainingMs?: number;
  paused?: boolean;
}

function progressOf(durationMs?: number, remainingMs?: number): number | null {
  if (!durationMs || remainingMs === undefined) return null;
  return Math.min(1, Math.max(0, remainingMs / durationMs));
}

function bodyTextOf(payload: ToastPayload): string {
  if (payload.isMarkdown)
    return cleanMarkdownBody(payload.body, { hasMedia: Boolean(payload.mediaUrl) });
  return (payload.body ?? '').trim();
}

/** One notification in the toast window, and in the style preview. */
export function ToastCard({
  payload,
  onDismiss,
  onOpen,
  onHoverChange,
  durationMs,
  remainingMs,
  paused = false,
}: ToastCardProps) {
  const { appId, appName, appImage } = payload;
  // Rebuilt only when these change, so other updates do not fetch the icon again.
  const application = useMemo<Application>(
    () => ({
      id: appId,
      token: '',
      name: appName,
      description: '',
      internal: false,
      image: appImage ?? '',
    }),
    [appId, appName, appImage],
  );
  const badge = priorityBadge(payload.priority);
  const heading = payload.title.trim() || appName;
  const bodyText = bodyTextOf(payload);
  const progress = progressOf(durationMs, remainingMs);

  const openByKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    onOpen();
  };

  return (
    <div
      className="relative flex h-full flex-col overflow-hidden border-solid border-om-border bg-om-surface"
      style={{
        padding: 'var(--toast-card-padding)',
        gap: 'var(--toast-card-gap)',
        borderRadius: 'var(--toast-card-radius)',
        borderWidth: 'var(--toast-card-border-width)',
        boxShadow:
          '0 12px var(--toast-card-shadow-blur) rgba(0,0,0,var(--toast-card-shadow-alpha))',
      }}
      onMouseEnter={() => onHoverChange(true)}
      onMouseLeave={() => onHoverChange(false)}
    >
      <div className="flex items-start gap-3">
        <AppAvatar
          application={application}
          fallbackId={appId}
          sizeVar="--toast-icon-size"
          radiusVar="--toast-icon-radius"
        />
        <div className="min-w-0 flex-1">
          <div
            className="truncate text-om-text-muted"
            title={appName}
            style={{
              fontSize: 'var(--toast-appname-size)',
              fontWeight: 'var(--toast-appname-weight)',
              letterSpacing: 'var(--toast-appname-letter-spacing)',
              textTransform: 'var(--toast-appname-transform)',
            }}
          >
            {appName}
          </div>
          <h3
            className="m-0 truncate text-om-text"
            title={heading}
            style={{
              fontSize: 'var(--toast-title-size)',
              fontWeight: 'var(--toast-title-weight)',
            }}
          >
            {heading}
          </h3>
        </div>
        <div className="flex shrink-0 items-center gap-1">
          <button
            type="button"
            onClick={onOpen}
            className={joinClasses(
              'rounded px-2 py-0.5 text-om-primary hover:bg-om-primary/10',
              focusRing,
            )}
            style={{
              fontSize: 'var(--toast-footer-size)',
              fontWeight: 'var(--toast-open-weight)',
            }}
          >
            Open →
          </button>
          <IconButton
            tone="ghost"
            aria-label="Dismiss notification"
            title="Dismiss"
            onClick={onDismiss}
          >
            <XIcon size={14} />
          </IconButton>
        </div>
      </div>

      {(bodyText !== '' || payload.mediaUrl) && (
        <div
          role="button"
          tabIndex={0}
          onClick={onOpen}
          onKeyDown={openByKey}
          className={joinClasses(
            'flex min-h-0 flex-1 cursor-pointer items-stretch gap-2 overflow-hidden text-left text-om-text-muted hover:text-om-text',
            focusRing,
          )}
        >
          {bodyText !== '' && (
            <div
              className={joinClasses(
                'toast-body-text min-w-0 flex-1',
                // The body comes reduced to plain lines: a paragraph's line breaks are kept.
                payload.isMarkdown ? '[&_p]:whitespace-pre-line' : 'whitespace-pre-wrap',
              )}
            >
              {payload.isMarkdown ? <MarkdownBody source={bodyText} variant="preview" /> : bodyText}
            </div>
          )}
          {payload.mediaUrl && <ToastMedia url={payload.mediaUrl} />}
        </div>
      )}

      <div
        className="flex shrink-0 items-center gap-1.5 text-om-text-muted"
        style={{ fontSize: 'var(--toast-footer-size)' }}
      >
        <span
          className="font-medium"
          style={{
            padding: '1px 7px',
            borderRadius: 'var(--toast-badge-radius)',
            ...toastBadgeStyle(badge.tone),
          }}
        >
          {badge.label}
        </span>
        <span aria-hidden="true">·</span>
        <span className="truncate">{formatShortDate(payload.date)}</span>
        {payload.isMarkdown && (
          <>
            <span aria-hidden="true">·</span>
            <span className="text-om-primary">MD</span>
          </>
        )}
      </div>

      {progress !== null && (
        <ToastCountdownBar
          cardId={payload.id}
          progress={progress}
          remainingMs={remainingMs ?? 0}
          paused={paused}
        />
      )}
    </div>
  );
}
