export {
  cleanMarkdownBody,
  decodeAngleEntities,
  hasImage,
  hasMore,
  inlineLinkClass,
  isMarkdownMessage,
  linkify,
  stripMarkdownInline,
} from './markdown';
export { bigImageUrl, extrasField } from './messageExtras';
export {
  priorityBadge,
  priorityBucket,
  priorityBucketLabels,
  priorityBuckets,
  toneBarClass,
  type PriorityBadge,
  type PriorityBucket,
} from './priority';
export { formatLongDate, formatShortDate } from './dates';
export { extractMedia, resolveHttpUrl, type MediaItem } from './media';
export {
  createImageCache,
  iconImages,
  mediaImages,
  imageFailureTtlMs,
  maxMediaCacheTextLength,
  setIconTrustedHost,
  setMediaTrustedHost,
  type HostInvoke,
  type ImageCache,
  type ImageCacheOptions,
} from './imageCache';
export {
  cachedImageAttempts,
  cachedImageRetryDelayMs,
  useCachedImage,
  type CachedImage,
  type CachedImageStatus,
} from './useCachedImage';
export { avatarHue, avatarInitials } from './avatar';
export { AppAvatar, type AppAvatarProps } from './AppAvatar';
export { ExternalLink, type ExternalLinkProps } from './ExternalLink';
export { openExternalUrl, toExternalUrl, type UrlOpener } from './externalUrl';
export {
  LinkHoverContext,
  LinkHoverProvider,
  useLinkHover,
  type LinkHoverCallback,
} from './linkHover';
export { MarkdownBody, type MarkdownBodyProps, type MarkdownVariant } from './MarkdownBody';
export { fullMarkdownComponents, previewMarkdownComponents } from './markdownComponents';
export { MarkdownImage, unavailableImageText, type MarkdownImageProps } from './MarkdownImage';
export { MessageBody, type MessageBodyProps } from './MessageBody';
export { MediaGallery, MediaGalleryItem } from './MediaGallery';
