// The injected runtime, run in jsdom against a stand-in web channel.
import { readFileSync } from 'node:fs';
// Node's URL: jsdom's own one does not know file addresses.
import { fileURLToPath, URL as NodeUrl } from 'node:url';

const source = readFileSync(fileURLToPath(new NodeUrl('./bridge.js', import.meta.url)), 'utf8');

interface FakeBridge {
  calls: Array<{ id: number; name: string; args: Record<string, unknown> }>;
  answer(id: number, ok: boolean, value: unknown): void;
  fire(event: string, payload: unknown): void;
}

type Framework = {
  invoke(name: string, args: object): Promise<unknown>;
  listen(event: string, handler: (p: unknown) => void): Promise<() => void>;
};

function loadRuntime({ transport = true } = {}): { framework: Framework; bridge: FakeBridge } {
  let onReply: (id: number, ok: boolean, value: unknown) => void = () => {};
  let onEvent: (name: string, payload: unknown) => void = () => {};
  // The channel hands values over as its own JSON messages do: a copy, never the page's object.
  const copy = (value: unknown) => (value === undefined ? null : structuredClone(value));
  const bridge: FakeBridge = {
    calls: [],
    answer: (id, ok, value) => onReply(id, ok, copy(value)),
    fire: (event, payload) => onEvent(event, copy(payload)),
  };
  const channelBridge = {
    invoke: (id: number, name: string, args: Record<string, unknown>) =>
      bridge.calls.push({ id, name, args: copy(args) as Record<string, unknown> }),
    reply: { connect: (fn: typeof onReply) => (onReply = fn) },
    event: { connect: (fn: typeof onEvent) => (onEvent = fn) },
  };
  const scope = {
    qt: transport ? { webChannelTransport: {} } : undefined,
    console,
  } as unknown as Window & { __framework?: Framework };
  class QWebChannel {
    constructor(_transport: unknown, ready: (c: unknown) => void) {
      ready({ objects: { bridge: channelBridge } });
    }
  }
  new Function('window', 'QWebChannel', 'setTimeout', 'console', source)(
    scope,
    QWebChannel,
    setTimeout,
    console,
  );
  return { framework: scope.__framework as Framework, bridge };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('injected runtime', () => {
  it('answers each call by its id and rejects with the host text', async () => {
    const { framework, bridge } = loadRuntime();
    const first = framework.invoke('a|one', { x: 1 });
    const second = framework.invoke('a|two', {});
    const [c1, c2] = bridge.calls;
    bridge.answer(c2.id, false, 'nope');
    bridge.answer(c1.id, true, { y: 2 });
    await expect(first).resolves.toEqual({ y: 2 });
    await expect(second).rejects.toBe('nope');
  });

  it('registers an event once and delivers it to every handler', async () => {
    const { framework, bridge } = loadRuntime();
    const seen: unknown[] = [];
    const a = framework.listen('toast:show', (p) => seen.push(['a', p]));
    const b = framework.listen('toast:show', (p) => seen.push(['b', p]));
    await flush();
    expect(bridge.calls.map((c) => c.name)).toEqual(['event|listen']);
    bridge.answer(bridge.calls[0].id, true, null);
    const [stopA] = await Promise.all([a, b]);
    bridge.fire('toast:show', 7);
    stopA();
    bridge.fire('toast:show', 8);
    expect(seen).toEqual([
      ['a', 7],
      ['b', 7],
      ['b', 8],
    ]);
    expect(bridge.calls.map((c) => c.name)).toEqual(['event|listen']);
  });

  it('fails every overlapping listen when the host refuses the registration', async () => {
    const { framework, bridge } = loadRuntime();
    const handler = vi.fn();
    const a = framework.listen('bad name', handler);
    const b = framework.listen('bad name', handler);
    await flush();
    bridge.answer(bridge.calls[0].id, false, 'invalid event name');
    await expect(a).rejects.toBe('invalid event name');
    await expect(b).rejects.toBe('invalid event name');

    // A later listen asks the host again.
    const c = framework.listen('bad name', handler);
    await flush();
    expect(bridge.calls.map((call) => call.name)).toEqual(['event|listen', 'event|listen']);
    bridge.answer(bridge.calls[1].id, true, null);
    await expect(c).resolves.toBeTypeOf('function');
  });

  it('unregisters when the last handler goes', async () => {
    const { framework, bridge } = loadRuntime();
    const pending = framework.listen('x:y', () => {});
    await flush();
    bridge.answer(bridge.calls[0].id, true, null);
    const stop = await pending;
    stop();
    stop();
    expect(bridge.calls.map((c) => c.name)).toEqual(['event|listen', 'event|unlisten']);
  });

  it('gives up on a channel transport that never appears and fails the calls', async () => {
    vi.useFakeTimers();
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    try {
      const { framework } = loadRuntime({ transport: false });
      const early = framework.invoke('a|one', {}).catch((reason: unknown) => reason);
      await vi.advanceTimersByTimeAsync(10_100);
      const text = 'host bridge unavailable: the web channel transport never appeared';
      expect(await early).toBe(text);
      await expect(framework.invoke('a|two', {})).rejects.toBe(text);
      expect(error).toHaveBeenCalledWith(text);
    } finally {
      error.mockRestore();
      vi.useRealTimers();
    }
  });
});
