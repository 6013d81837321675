import { act, renderHook } from '@testing-library/react';
import { useCachedImage, type ImageSource } from './useCachedImage';

type ImageFetcher = ImageSource['get'];
type ImageEvict = ImageSource['evict'];

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

/** A fetcher that logs the time of every call and answers from a script ("" when it runs out). */
function scriptedFetcher(answers: string[] = []) {
  const times: number[] = [];
  const start = Date.now();
  const fetcher = vi.fn<ImageFetcher>(async () => {
    times.push(Date.now() - start);
    return answers.shift() ?? '';
  });
  return { fetcher, times };
}

const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

const source = (fetcher: ImageFetcher, evict: ImageEvict, held = new Map<string, string>()) => ({
  get: fetcher,
  evict,
  peek: (url: string) => held.get(url),
});

function mount(fetcher: ImageFetcher, evict: ImageEvict, url: string | undefined) {
  const images = source(fetcher, evict);
  return renderHook(({ url }) => useCachedImage(images, url), { initialProps: { url } });
}

describe('useCachedImage', () => {
  it('is idle without a URL and asks nothing', async () => {
    const { fetcher } = scriptedFetcher();
    const { result } = mount(fetcher, vi.fn(), undefined);
    await wait(5_000);
    expect(result.current).toMatchObject({ src: '', status: 'idle' });
    expect(fetcher).not.toHaveBeenCalled();
  });

  it('draws once as it mounts, and once more for the answer', async () => {
    const { fetcher } = scriptedFetcher(['data:a']);
    const evict = vi.fn();
    const images = source(fetcher, evict);
    let draws = 0;
    renderHook(() => {
      draws += 1;
      return useCachedImage(images, 'u');
    });
    expect(draws).toBe(1);
    await wait(0);
    expect(draws).toBe(2);
  });

  it('draws an image held already with its first draw, once, without asking', async () => {
    const { fetcher } = scriptedFetcher(['data:fresh']);
    const images = source(fetcher, vi.fn(), new Map([['u', 'data:held']]));
    let draws = 0;
    const { result } = renderHook(() => {
      draws += 1;
      return useCachedImage(images, 'u');
    });
    expect(result.current).toMatchObject({ src: 'data:held', status: 'ok' });
    await wait(5_000);
    expect(draws).toBe(1);
    expect(fetcher).not.toHaveBeenCalled();
  });

  it('asks again after a retry, though the image was held', async () => {
    const held = new Map([['u', 'data:held']]);
    const { fetcher } = scriptedFetcher(['data:fresh']);
    const evict = vi.fn((url: string) => void held.delete(url));
    const images = source(fetcher, evict, held);
    const { result } = renderHook(() => useCachedImage(images, 'u'));
    act(() => result.current.retry());
    expect(result.current.status).toBe('loading');
    await wait(0);
    expect(result.current).toMatchObject({ src: 'data:fresh', status: 'ok' });
    expect(fetcher).toHaveBeenCalledTimes(1);
  });

  it('shows the answer', async () => {
    const { fetcher } = scriptedFetcher(['data:a']);
    const { result } = mount(fetcher, vi.fn(), 'u');
    expect(result.current.status).toBe('loading');
    await wait(0);
    expect(result.current).toMatchObject({ src: 'data:a', status: 'ok' });
  });

  it('tries at 0, 500 and 1,500 ms, evicting before each retry, then reports an error', async () => {
    const { fetcher, times } = scriptedFetcher();
    const evict = vi.fn();
    const { result } = mount(fetcher, evict, 'u');
    await wait(499);
    expect(times).toEqual([0]);
    await wait(1);
    expect(times).toEqual([0, 500]);
    expect(evict).toHaveBeenCalledTimes(1);
    await wait(999);
    expect(result.current.status).toBe('loading');
    await wait(1);
    expect(times).toEqual([0, 500, 1500]);
    expect(evict).toHaveBeenCalledTimes(2);
    expect(result.current.status).toBe('error');
    await wait(60_000);
    expect(times).toHaveLength(3);
  });

  it('succeeds on a later attempt', async () => {
    const { fetcher } = scriptedFetcher(['', 'data:b']);
    const { result } = mount(fetcher, vi.fn(), 'u');
    await wait(500);
    expect(result.current).toMatchObject({ src: 'data:b', status: 'ok' });
  });

  it('retry evicts and starts three fresh attempts', async () => {
    const { fetcher, times } = scriptedFetcher();
    const evict = vi.fn();
    const { result } = mount(fetcher, evict, 'u');
    await wait(1_500);
    expect(result.current.status).toBe('error');
    evict.mockClear();

    act(() => result.current.retry());
    expect(evict).toHaveBeenCalledWith('u');
    expect(result.current.status).toBe('loading');
    await wait(1_500);
    expect(times).toEqual([0, 500, 1500, 1500, 2000, 3000]);
    expect(result.current.status).toBe('error');
  });

  it('onError evicts and reports an error, keeping the source', async () => {
    const { fetcher } = scriptedFetcher(['data:broken']);
    const evict = vi.fn();
    const { result } = mount(fetcher, evict, 'u');
    await wait(0);
    act(() => result.current.onError());
    expect(evict).toHaveBeenCalledWith('u');
    expect(result.current).toMatchObject({ src: 'data:broken', status: 'error' });
  });

  it('a new URL cancels the pending retry and ignores late answers for the old one', async () => {
    let answerOld: (text: string) => void = () => {};
    const calls: string[] = [];
    const fetcher = vi.fn<ImageFetcher>((url) => {
      calls.push(url);
      if (url === 'old') return new Promise((resolve) => (answerOld = resolve));
      return Promise.resolve('');
    });
    const { result, rerender } = mount(fetcher, vi.fn(), 'empty');
    await wait(0); // first empty answer: a retry is pending
    rerender({ url: 'old' });
    expect(result.current).toMatchObject({ src: '', status: 'loading' });
    rerender({ url: 'new' });
    await wait(10_000);
    expect(calls).toEqual(['empty', 'old', 'new', 'new', 'new']);

    answerOld('data:old');
    await wait(0);
    expect(result.current).toMatchObject({ src: '', status: 'error' });
  });

  it('a new URL never shows the old image meanwhile', async () => {
    const fetcher = vi.fn<ImageFetcher>((url) =>
      url === 'a' ? Promise.resolve('data:a') : new Promise(() => {}),
    );
    const { result, rerender } = mount(fetcher, vi.fn(), 'a');
    await wait(0);
    rerender({ url: 'b' });
    expect(result.current).toMatchObject({ src: '', status: 'loading' });
  });

  it('leaving the screen cancels the pending retry', async () => {
    const { fetcher } = scriptedFetcher();
    const { unmount } = mount(fetcher, vi.fn(), 'u');
    await wait(0);
    unmount();
    await wait(10_000);
    expect(fetcher).toHaveBeenCalledTimes(1);
  });
});
