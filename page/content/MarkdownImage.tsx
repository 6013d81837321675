import type { MouseEvent } from 'react';
import { focusRing, joinClasses } from '../ui';
import { mediaImages } from './imageCache';
import { resolveHttpUrl } from './media';
import { useCachedImage } from './useCachedImage';

export interface MarkdownImageProps {
  src?: string;
  alt?: string;
  baseUrl?: string | null;
}

export function unavailableImageText(alt: string | undefined): string {
  return alt ? `[image unavailable: ${alt}]` : '[image unavailable]';
}

export const retryButtonClass = joinClasses('underline', focusRing);

// Spans only: the image sits inside a Markdown paragraph.
export function MarkdownImage({ src, alt, baseUrl }: MarkdownImageProps) {
  const address = src ? resolveHttpUrl(src, baseUrl) : null;
  const image = useCachedImage(mediaImages, address);
  const retry = (event: MouseEvent) => {
    // The image may sit inside a Markdown link, which must not open as well.
    event.preventDefault();
    image.retry();
  };

  if (address === null || image.status === 'error') {
    return (
      <span className="text-sm text-om-text-muted">
        {unavailableImageText(alt)}
        {address !== null && (
          <>
            {' '}
            <button type="button" onClick={retry} className={retryButtonClass}>
              Retry
            </button>
          </>
        )}
      </span>
    );
  }
  if (image.status !== 'ok' || !image.src) {
    return (
      <span
        data-testid="image-loading"
        className="my-2 block h-32 animate-pulse rounded-om bg-om-surface-muted"
      />
    );
  }
  return (
    <img
      src={image.src}
      alt={alt ?? ''}
      onError={image.onError}
      className="my-2 max-h-96 max-w-full rounded-om border border-om-border object-contain"
    />
  );
}
