import { mediaImages, useCachedImage } from '../content';

/** The message's first image beside the card's text, through the host's media cache. */
export function ToastMedia({ url }: { url: string }) {
  const image = useCachedImage(mediaImages, url);
  if (image.status === 'error') return null;
  if (image.status !== 'ok' || !image.src)
    return (
      <div
        data-testid="toast-media-placeholder"
        className="h-full w-24 shrink-0 animate-pulse rounded bg-om-surface-muted"
      />
    );
  return (
    <img
      src={image.src}
      alt="Notification media"
      onError={image.onError}
      className="h-full max-w-[45%] shrink-0 rounded border border-om-border object-contain"
    />
  );
}
