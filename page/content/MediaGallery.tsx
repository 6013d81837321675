import { joinClasses } from '../ui';
import { ExternalLink } from './ExternalLink';
import { mediaImages } from './imageCache';
import { inlineLinkClass } from './markdown';
import { retryButtonClass } from './MarkdownImage';
import type { MediaItem } from './media';
import { useCachedImage } from './useCachedImage';

export function MediaGalleryItem({ item }: { item: MediaItem }) {
  const image = useCachedImage(mediaImages, item.url);

  if (image.status === 'error') {
    return (
      <div className="flex flex-col items-start gap-1">
        <ExternalLink
          href={item.url}
          target="_blank"
          rel="noopener noreferrer"
          className={inlineLinkClass}
        >
          Open image
        </ExternalLink>
        <button
          type="button"
          onClick={image.retry}
          className={joinClasses('text-xs', retryButtonClass)}
        >
          Retry
        </button>
      </div>
    );
  }
  if (image.status !== 'ok' || !image.src) {
    return (
      <div
        data-testid="image-loading"
        className="h-32 animate-pulse rounded-om bg-om-surface-muted"
      />
    );
  }
  return (
    <ExternalLink href={item.url} target="_blank" rel="noopener noreferrer">
      <img
        src={image.src}
        alt={item.alt}
        onError={image.onError}
        className="max-h-96 w-full object-contain"
      />
    </ExternalLink>
  );
}

/** The message's images as a "Media" section; nothing when it has none. */
export function MediaGallery({ media }: { media: MediaItem[] }) {
  if (media.length === 0) return null;
  return (
    <section>
      <h3 className="mb-2 text-xs font-semibold uppercase text-om-text-muted">Media</h3>
      <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
        {media.map((item) => (
          <figure
            key={item.url}
            className="rounded-om border border-om-border bg-om-surface-muted p-2"
          >
            <MediaGalleryItem item={item} />
            <figcaption className="mt-2 truncate text-xs text-om-text-muted">{item.alt}</figcaption>
          </figure>
        ))}
      </div>
    </section>
  );
}
