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

// The engine's transport with the host's side of the web channel protocol: the bridge object with
// its `invoke` method and its `reply` and `event` signals.
const bridgeInfo = {
  bridge: {
    methods: [
      ['deleteLater', 3],
      ['invoke', 5],
      ['invoke(int,QString,QJsonValue)', 5],
    ],
    signals: [
      ['destroyed', 0],
      ['reply', 6],
      ['event', 7],
    ],
    properties: [[1, 'label', [1, 2], 'main']],
    enums: {},
  },
};

function loadRuntime({ transport = true } = {}): {
  framework: Framework;
  bridge: FakeBridge;
  sent: unknown[];
} {
  const bridge: FakeBridge = { calls: [], answer: () => {}, fire: () => {} };
  const sent: unknown[] = [];
  const fakeTransport = {
    onmessage: (_message: { data: string }) => {},
    send(text: string) {
      const message = JSON.parse(text);
      sent.push(message);
      if (message.type === 3)
        queueMicrotask(() =>
          fakeTransport.onmessage({
            data: JSON.stringify({ type: 10, id: message.id, data: bridgeInfo }),
          }),
        );
      if (message.type === 6 && message.method === 5) {
        const [id, name, args] = message.args;
        bridge.calls.push({ id, name, args });
        fakeTransport.onmessage({ data: JSON.stringify({ type: 10, id: message.id, data: null }) });
      }
    },
  };
  const signal = (index: number, args: unknown[]) =>
    fakeTransport.onmessage({
      data: JSON.stringify({ type: 1, object: 'bridge', signal: index, args }),
    });
  bridge.answer = (id, ok, value) => signal(6, [id, ok, { v: value ?? null }]);
  bridge.fire = (event, payload) => signal(7, [event, { v: payload ?? null }]);
  const scope = {
    qt: transport ? { webChannelTransport: fakeTransport } : undefined,
    console,
  } as unknown as Window & { __framework?: Framework };
  new Function('window', 'setTimeout', 'console', source)(scope, setTimeout, console);
  return { framework: scope.__framework as Framework, bridge, sent };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('injected runtime', () => {
  it('answers each call by its id and rejects with the host text', async () => {
    const { framework, bridge } = loadRuntime();
    const first = framework.invoke('a|one', { x: 1 });
    const second = framework.invoke('a|two', {});
    await flush(); // the channel opens first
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

  it('calls the bridge by its method index and asks for both of its signals', async () => {
    const { framework, sent } = loadRuntime();
    void framework.invoke('a|one', { big: 9007199254740991 });
    await flush();
    expect(sent).toEqual([
      { type: 3, id: 0 },
      { type: 7, object: 'bridge', signal: 6 },
      { type: 7, object: 'bridge', signal: 7 },
      { type: 4 },
      {
        type: 6,
        object: 'bridge',
        method: 5,
        args: [1, 'a|one', { big: 9007199254740991 }],
        id: 1,
      },
    ]);
  });
});
