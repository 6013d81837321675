import type { Message } from '../client/types';
import { findBracketSpans } from './markdownSpans';
import { bigImageUrl } from './messageExtras';

export interface MediaItem {
  /** Absolute http(s) address. */
  url: string;
  alt: string;
  source: 'notification' | 'markdown';
}

function parseUrl(text: string, base?: URL): URL | null {
  try {
    return new URL(text, base);
  } catch {
    return null;
  }
}

/**
 * The address as absolute http(s), relative ones against the base. A base that is not a URL
 * only loses the relative addresses: absolute ones still resolve.
 */
export function resolveHttpUrl(url: string, base?: string | null): string | null {
  const trimmed = url.trim();
  if (!trimmed) return null;
  const baseUrl = base ? (parseUrl(base) ?? undefined) : undefined;
  const resolved = parseUrl(trimmed, baseUrl);
  if (!resolved || (resolved.protocol !== 'http:' && resolved.protocol !== 'https:')) return null;
  return resolved.href;
}

/** The notification image first, then the body's Markdown images in order, each address once. */
export function extractMedia(
  message: Pick<Message, 'extras' | 'message' | 'title'>,
  baseUrl?: string | null,
): MediaItem[] {
  const items: MediaItem[] = [];
  const add = (address: string, alt: string, source: MediaItem['source']) => {
    const url = resolveHttpUrl(address, baseUrl);
    if (url === null || items.some((item) => item.url === url)) return;
    items.push({ url, alt: alt.trim() || 'Notification image', source });
  };
  const big = bigImageUrl(message);
  if (big !== undefined) add(big, message.title ?? '', 'notification');
  for (const span of findBracketSpans(message.message ?? '', { opener: '![', address: 'titled' }))
    add(span.address, span.label, 'markdown');
  return items;
}
