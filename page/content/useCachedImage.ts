import { useCallback, useEffect, useState } from 'react';

export type CachedImageStatus = 'idle' | 'loading' | 'ok' | 'error';

/** A host image cache as the page's memory of it answers. */
export interface ImageSource {
  /** An image source for the URL, or "" for none; never rejects. */
  get(url: string): Promise<string>;
  /** The answer held already, so an image known before it is drawn is drawn with it. */
  peek(url: string): string | undefined;
  evict(url: string): void;
}

export interface CachedImage {
  src: string;
  status: CachedImageStatus;
  /** Evicts the URL and starts a fresh round of attempts. */
  retry: () => void;
  /** The image element could not show `src`. */
  onError: () => void;
}

export const cachedImageAttempts = 3;

/** Wait before attempt n + 1, after n empty answers: 500 ms, then 1,000 ms. */
export function cachedImageRetryDelayMs(emptyAnswers: number): number {
  return 500 * 2 ** (emptyAnswers - 1);
}

interface ImageState {
  /** The URL (and round) this state belongs to; a newer one starts from loading. */
  key: string;
  src: string;
  status: CachedImageStatus;
}

/**
 * One image on screen, loaded through a host image cache with a bounded retry. An image the
 * cache holds already is drawn with the first draw, so a new feed row is laid out and painted
 * once, not again when the answer comes.
 */
export function useCachedImage(source: ImageSource, url: string | null | undefined): CachedImage {
  const [round, setRound] = useState(0);
  const key = `${round}:${url ?? ''}`;
  const [state, setState] = useState<ImageState>(() => initial(key, url, source));
  const current = state.key === key ? state : initial(key, url, source);

  useEffect(() => {
    // Also for another source of the same URL: a fresh cycle starts from what it holds. A state
    // that is there already is kept, so a freshly drawn image does not draw again at once.
    const fresh = initial(key, url, source);
    setState((s) =>
      s.key === fresh.key && s.src === fresh.src && s.status === fresh.status ? s : fresh,
    );
    if (!url || fresh.status === 'ok') return;
    let live = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let emptyAnswers = 0;
    const attempt = () => {
      source
        .get(url)
        .catch(() => '')
        .then((answer) => {
          if (!live) return;
          if (answer) {
            setState({ key, src: answer, status: 'ok' });
            return;
          }
          emptyAnswers += 1;
          if (emptyAnswers >= cachedImageAttempts) {
            setState({ key, src: '', status: 'error' });
            return;
          }
          timer = setTimeout(() => {
            timer = undefined;
            // Past the cache's failure window, so the next attempt reaches the host.
            source.evict(url);
            attempt();
          }, cachedImageRetryDelayMs(emptyAnswers));
        });
    };
    attempt();
    return () => {
      live = false;
      if (timer !== undefined) clearTimeout(timer);
    };
  }, [source, url, key]);

  const retry = useCallback(() => {
    if (!url) return;
    source.evict(url);
    setRound((n) => n + 1);
  }, [source, url]);

  const onError = useCallback(() => {
    if (!url) return;
    source.evict(url);
    setState((s) => (s.key === key ? { ...s, status: 'error' } : s));
  }, [source, url, key]);

  return { src: current.src, status: current.status, retry, onError };
}

function initial(key: string, url: string | null | undefined, source: ImageSource): ImageState {
  if (!url) return { key, src: '', status: 'idle' };
  const held = source.peek(url);
  return held ? { key, src: held, status: 'ok' } : { key, src: '', status: 'loading' };
}
