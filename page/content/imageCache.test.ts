import { installFakeHost } from '@framework/testing';
import {
  createImageCache,
  iconImages,
  mediaImages,
  imageFailureTtlMs,
  setIconTrustedHost,
  setMediaTrustedHost,
  type HostInvoke,
} from './imageCache';

interface Call {
  command: string;
  args: Record<string, unknown>;
  answer(value: unknown): void;
  fail(error: unknown): void;
}

/** A host whose every call stays pending until the test answers it. */
function pendingHost() {
  const calls: Call[] = [];
  const invoke: HostInvoke = (command, args) =>
    new Promise((resolve, reject) => calls.push({ command, args, answer: resolve, fail: reject }));
  return { calls, invoke };
}

function setup(maxTextLength?: number) {
  const host = pendingHost();
  let time = 1_000_000;
  const warn = vi.fn();
  const cache = createImageCache({
    command: 'get_cached_icon',
    tag: 'icon',
    invoke: host.invoke,
    now: () => time,
    maxTextLength,
    warn,
  });
  return {
    ...host,
    cache,
    warn,
    advance(ms: number) {
      time += ms;
    },
  };
}

const url = 'https://g.test/a.png';

describe('image cache lookups', () => {
  it.each([[''], [null], [undefined]])('answers %j with "" and asks nothing', async (empty) => {
    const { cache, calls } = setup();
    await expect(cache.get(empty)).resolves.toBe('');
    expect(calls).toEqual([]);
  });

  it('shares one host call between concurrent lookups and then answers from memory', async () => {
    const { cache, calls } = setup();
    cache.setTrustedHost('g.test:8080');
    const first = cache.get(url);
    const second = cache.get(url);
    expect(calls).toHaveLength(1);
    expect(calls[0].command).toBe('get_cached_icon');
    expect(calls[0].args).toEqual({ url, trustedHost: 'g.test:8080' });
    calls[0].answer('data:image/png;base64,AA');
    await expect(Promise.all([first, second])).resolves.toEqual([
      'data:image/png;base64,AA',
      'data:image/png;base64,AA',
    ]);
    await expect(cache.get(url)).resolves.toBe('data:image/png;base64,AA');
    expect(calls).toHaveLength(1);
  });

  it.each([[''], [null], [undefined]])('sends a trusted host of %j as null', (host) => {
    const { cache, calls } = setup();
    cache.setTrustedHost('g.test');
    cache.setTrustedHost(host);
    void cache.get(url);
    expect(calls[0].args.trustedHost).toBeNull();
  });

  it.each<[string, (call: Call) => void, boolean]>([
    ['an empty answer', (call) => call.answer(''), false],
    ['a rejection', (call) => call.fail('http 404 Not Found'), true],
    ['an answer that is not text', (call) => call.answer({ data: 1 }), false],
  ])('after %s waits 30 s before asking again', async (_, end, warns) => {
    const { cache, calls, advance, warn } = setup();
    const lookup = cache.get(url);
    end(calls[0]);
    await expect(lookup).resolves.toBe('');
    expect(warn).toHaveBeenCalledTimes(warns ? 1 : 0);
    if (warns) {
      expect(warn).toHaveBeenCalledWith(
        '[icon] cache miss + fetch failed for',
        url,
        'http 404 Not Found',
      );
    }

    advance(imageFailureTtlMs - 1);
    await expect(cache.get(url)).resolves.toBe('');
    expect(calls).toHaveLength(1);

    advance(1);
    const retry = cache.get(url);
    expect(calls).toHaveLength(2);
    calls[1].answer('data:x');
    await expect(retry).resolves.toBe('data:x');
  });

  it('peeks only at answers held, without asking, and a peek counts as a use', async () => {
    const env = setup(12);
    const lookup = env.cache.get('a');
    expect(env.cache.peek('a')).toBeUndefined(); // pending is not held
    env.calls[0].answer('data:a');
    await lookup;
    const b = env.cache.get('b');
    env.calls[1].answer('dat:b');
    await b;
    expect(env.cache.peek('a')).toBe('data:a');
    const c = env.cache.get('c');
    env.calls[2].answer('dat:c'); // 6 + 5 + 5 > 12: b, the least recently used, goes
    await c;
    expect([env.cache.peek('a'), env.cache.peek('b')]).toEqual(['data:a', undefined]);
    expect(env.calls).toHaveLength(3);
  });

  it('never rejects when the host call throws at once', async () => {
    const warn = vi.fn();
    const cache = createImageCache({
      command: 'get_cached_media',
      tag: 'media',
      invoke: () => {
        throw new Error('host bridge unavailable');
      },
      warn,
    });
    await expect(cache.get(url)).resolves.toBe('');
    expect(warn.mock.calls[0][0]).toBe('[media] cache miss + fetch failed for');
  });

  it('eviction lifts the failure wait and drops the answer', async () => {
    const { cache, calls } = setup();
    const failed = cache.get(url);
    calls[0].answer('');
    await failed;
    cache.evict(url);
    const again = cache.get(url);
    expect(calls).toHaveLength(2);
    calls[1].answer('data:x');
    await again;
    cache.evict(url);
    void cache.get(url);
    expect(calls).toHaveLength(3);
  });
});

describe('eviction while a lookup is pending', () => {
  it('the evicted lookup neither stores its answer nor clears the newer one', async () => {
    const { cache, calls } = setup();
    const old = cache.get(url);
    cache.evict(url);
    const fresh = cache.get(url);
    expect(calls).toHaveLength(2);

    calls[0].answer('data:old');
    await expect(old).resolves.toBe('data:old');
    // The newer lookup is still the shared one.
    const joined = cache.get(url);
    expect(calls).toHaveLength(2);

    calls[1].answer('data:new');
    await expect(Promise.all([fresh, joined])).resolves.toEqual(['data:new', 'data:new']);
    await expect(cache.get(url)).resolves.toBe('data:new');
  });

  it('an evicted lookup that fails leaves no failure wait behind', async () => {
    const { cache, calls } = setup();
    const old = cache.get(url);
    cache.evict(url);
    calls[0].fail('timeout');
    await old;
    void cache.get(url);
    expect(calls).toHaveLength(2);
  });

  it('an evicted lookup that succeeds is not remembered', async () => {
    const { cache, calls } = setup();
    const old = cache.get(url);
    cache.evict(url);
    calls[0].answer('data:stale');
    await old;
    void cache.get(url);
    expect(calls).toHaveLength(2);
  });
});

describe('bounded memory', () => {
  async function store(env: ReturnType<typeof setup>, key: string, text: string) {
    const lookup = env.cache.get(key);
    env.calls[env.calls.length - 1].answer(text);
    await lookup;
  }
  /** Whether the key is answered from memory, without a host call. */
  function kept(env: ReturnType<typeof setup>, key: string): boolean {
    const before = env.calls.length;
    void env.cache.get(key);
    return env.calls.length === before;
  }

  it('drops the least recently used answers beyond the bound', async () => {
    const env = setup(12);
    await store(env, 'a', 'data:a');
    await store(env, 'b', 'dat:b');
    expect(kept(env, 'a')).toBe(true); // a is now the most recent
    await store(env, 'c', 'dat:c'); // 6 + 5 + 5 > 12: b goes
    expect([kept(env, 'a'), kept(env, 'c'), kept(env, 'b')]).toEqual([true, true, false]);
  });

  it('passes an answer larger than the bound on without keeping it', async () => {
    const env = setup(4);
    const lookup = env.cache.get('big');
    env.calls[0].answer('data:big');
    await expect(lookup).resolves.toBe('data:big');
    expect(kept(env, 'big')).toBe(false);
  });

  it('counts an evicted answer out of the total', async () => {
    const env = setup(12);
    await store(env, 'a', 'data:a');
    env.cache.evict('a');
    await store(env, 'b', 'data:b');
    await store(env, 'a', 'data:a');
    expect([kept(env, 'a'), kept(env, 'b')]).toEqual([true, true]);
  });
});

describe('page caches', () => {
  it('icons and media use their own command, trusted host and memory', async () => {
    const host = installFakeHost();
    host.handle('get_cached_icon', () => 'data:icon');
    host.handle('get_cached_media', () => Promise.reject('blocked host: 127.0.0.1'));
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    setIconTrustedHost('g.test');
    setMediaTrustedHost('m.test');
    try {
      await expect(iconImages.get('https://g.test/page-a.png')).resolves.toBe('data:icon');
      await expect(mediaImages.get('https://g.test/page-a.png')).resolves.toBe('');
      expect(host.calls).toEqual([
        {
          command: 'get_cached_icon',
          args: { url: 'https://g.test/page-a.png', trustedHost: 'g.test' },
        },
        {
          command: 'get_cached_media',
          args: { url: 'https://g.test/page-a.png', trustedHost: 'm.test' },
        },
      ]);
      expect(warn).toHaveBeenCalledWith(
        '[media] cache miss + fetch failed for',
        'https://g.test/page-a.png',
        'blocked host: 127.0.0.1',
      );
    } finally {
      setIconTrustedHost(null);
      setMediaTrustedHost(null);
      warn.mockRestore();
      host.uninstall();
    }
  });
});
