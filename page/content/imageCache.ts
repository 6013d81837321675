import { invoke } from '@framework/core';
import type { ImageSource } from './useCachedImage';

/** For this long after a failed lookup, a URL is answered with "" without asking the host. */
export const imageFailureTtlMs = 30_000;

/**
 * Data-URL text the media memory keeps at most (UTF-16 code units); the least recently used
 * images leave first. Room for a few of the largest images the host hands out (15 MiB each,
 * a third more as Base64) and for many ordinary ones.
 */
export const maxMediaCacheTextLength = 96 * 1024 * 1024;

export type HostInvoke = (command: string, args: Record<string, unknown>) => Promise<unknown>;

export interface ImageCacheOptions {
  command: string;
  /** Tag of the console warning of a failed lookup: "icon", "media". */
  tag: string;
  invoke: HostInvoke;
  now?: () => number;
  maxTextLength?: number;
  warn?: (...values: unknown[]) => void;
}

export interface ImageCache {
  /** An image source for the URL, or "" for none; never rejects. */
  get(url: string | null | undefined): Promise<string>;
  /** The image source held for the URL already, without asking the host; else undefined. */
  peek(url: string): string | undefined;
  evict(url: string): void;
  setTrustedHost(host: string | null | undefined): void;
}

interface Lookup {
  /** Tells this lookup from a later one of the same URL. */
  identity: object;
  answer: Promise<string>;
}

/** Page memory over one host cache command: answers, recent failures, shared pending lookups. */
export function createImageCache({
  command,
  tag,
  invoke,
  now = Date.now,
  maxTextLength = Infinity,
  warn = (...values) => console.warn(...values),
}: ImageCacheOptions): ImageCache {
  // Map order is use order: the first entry is the least recently used.
  const resolved = new Map<string, string>();
  let resolvedLength = 0;
  const failedAt = new Map<string, number>();
  const inFlight = new Map<string, Lookup>();
  let trustedHost: string | null = null;

  const forget = (url: string) => {
    const text = resolved.get(url);
    if (text === undefined) return;
    resolved.delete(url);
    resolvedLength -= text.length;
  };

  const remember = (url: string, text: string) => {
    failedAt.delete(url);
    forget(url);
    if (text.length > maxTextLength) return;
    resolved.set(url, text);
    resolvedLength += text.length;
    for (const [oldest, oldText] of resolved) {
      if (resolvedLength <= maxTextLength) break;
      resolved.delete(oldest);
      resolvedLength -= oldText.length;
    }
  };

  const ask = (url: string): Promise<string> => {
    let answer: Promise<unknown>;
    try {
      answer = invoke(command, { url, trustedHost });
    } catch (error) {
      answer = Promise.reject(error);
    }
    return answer.then(
      (value) => (typeof value === 'string' ? value : ''),
      (error: unknown) => {
        warn(`[${tag}] cache miss + fetch failed for`, url, error);
        return '';
      },
    );
  };

  const start = (url: string): Promise<string> => {
    const identity = {};
    const answer = ask(url).then((text) => {
      // Evicted while pending: a newer lookup, or none, owns the URL now.
      if (inFlight.get(url)?.identity !== identity) return text;
      inFlight.delete(url);
      if (text) remember(url, text);
      else failedAt.set(url, now());
      return text;
    });
    inFlight.set(url, { identity, answer });
    return answer;
  };

  const held = (url: string): string | undefined => {
    const text = resolved.get(url);
    if (text === undefined) return undefined;
    resolved.delete(url);
    resolved.set(url, text);
    return text;
  };

  return {
    get(url) {
      if (!url) return Promise.resolve('');
      const text = held(url);
      if (text !== undefined) return Promise.resolve(text);
      const failure = failedAt.get(url);
      if (failure !== undefined) {
        if (now() - failure < imageFailureTtlMs) return Promise.resolve('');
        failedAt.delete(url);
      }
      return inFlight.get(url)?.answer ?? start(url);
    },
    peek: held,
    evict(url) {
      forget(url);
      failedAt.delete(url);
      inFlight.delete(url);
    },
    setTrustedHost(host) {
      trustedHost = host ? host : null;
    },
  };
}

const iconCache = createImageCache({ command: 'get_cached_icon', tag: 'icon', invoke });
const mediaCache = createImageCache({
  command: 'get_cached_media',
  tag: 'media',
  invoke,
  maxTextLength: maxMediaCacheTextLength,
});

/** The caches as the images on screen read them. */
export const iconImages: ImageSource = iconCache;
export const mediaImages: ImageSource = mediaCache;

export const setIconTrustedHost = (host: string | null | undefined) =>
  iconCache.setTrustedHost(host);

export const setMediaTrustedHost = (host: string | null | undefined) =>
  mediaCache.setTrustedHost(host);
