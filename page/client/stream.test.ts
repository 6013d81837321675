import type { Message as SocketMessage } from '@framework/websocket';

import {
  openGotifyStream,
  type GotifyStream,
  type StreamConnection,
  type StreamConnector,
  type StreamState,
  type Timers,
} from './stream';

class FakeConnection implements StreamConnection {
  listener: ((message: SocketMessage) => void) | null = null;
  disconnects = 0;
  addListener(listener: (message: SocketMessage) => void) {
    this.listener = listener;
    return () => {
      this.listener = null;
    };
  }
  disconnect() {
    this.disconnects += 1;
    return Promise.resolve();
  }
  text(data: string) {
    this.listener?.({ type: 'Text', data });
  }
  close(data: { code: number; reason: string } | null) {
    this.listener?.({ type: 'Close', data });
  }
}

interface Attempt {
  url: string;
  headers: Array<[string, string]>;
  open(): FakeConnection;
  refuse(error: string): void;
}

function fakeServer() {
  const attempts: Attempt[] = [];
  const connect: StreamConnector = (url, headers) =>
    new Promise((resolve, reject) => {
      attempts.push({
        url,
        headers,
        open() {
          const connection = new FakeConnection();
          resolve(connection);
          return connection;
        },
        refuse: reject,
      });
    });
  return { attempts, connect, last: () => attempts[attempts.length - 1] };
}

function fakeTimers() {
  const pending = new Map<number, { run: () => void; ms: number }>();
  let next = 1;
  const timers: Timers = {
    setTimeout(run, ms) {
      pending.set(next, { run, ms });
      return next++;
    },
    clearTimeout(handle) {
      pending.delete(handle as number);
    },
  };
  /** Runs the one pending timer and gives its delay. */
  function fire(): number {
    expect(pending.size).toBe(1);
    const [[handle, timer]] = [...pending];
    pending.delete(handle);
    timer.run();
    return timer.ms;
  }
  return { timers, pending, fire };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

const frame = {
  id: 7,
  appid: 2,
  title: 'Hi',
  message: 'there',
  priority: 4,
  date: '2024-05-01T10:00:00+02:00',
};

function start() {
  const server = fakeServer();
  const clock = fakeTimers();
  const states: Array<[StreamState, string?]> = [];
  const messages: unknown[] = [];
  const stream = openGotifyStream(
    {
      baseUrl: ' https://gotify.lan/push/ ',
      token: ' C-token ',
      onMessage: (m) => messages.push(m),
      onState: (state, detail) => states.push(detail === undefined ? [state] : [state, detail]),
    },
    { connect: server.connect, timers: clock.timers },
  );
  return { server, clock, states, messages, stream };
}

beforeEach(() => {
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});

afterEach(() => {
  vi.restoreAllMocks();
});

it('connects at once to the stream URL with the trimmed key and delivers messages', async () => {
  const { server, states, messages } = start();
  expect(server.attempts).toHaveLength(1);
  expect(server.last()).toMatchObject({
    url: 'wss://gotify.lan/push/stream',
    headers: [['X-Gotify-Key', 'C-token']],
  });
  const connection = server.last().open();
  await settle();
  connection.text(JSON.stringify(frame));
  expect(states).toEqual([['connecting'], ['open']]);
  expect(messages).toEqual([frame]);
});

describe('a frame the database or the host would mishandle', () => {
  it.each([
    ['a JSON array', '[1,2]'],
    ['no JSON at all', 'hello'],
    ['an id that is text', { ...frame, id: '7' }],
    ['an id of 0', { ...frame, id: 0 }],
    ['a negative id', { ...frame, id: -3 }],
    ['an id beyond 2^53 - 1', { ...frame, id: 2 ** 53 }],
    ['an appid beyond 2^53 - 1', { ...frame, appid: 2 ** 53 + 2 }],
    ['a priority of 1e308', { ...frame, priority: 1e308 }],
    ['a priority of 7.5', { ...frame, priority: 7.5 }],
    ['extras that are text', { ...frame, extras: 'x' }],
    ['extras that are a list', { ...frame, extras: [1] }],
    ['a date that does not parse', { ...frame, date: 'yesterday' }],
    ['a date that is a number', { ...frame, date: 1714550400000 }],
  ])('is dropped with one warning, the stream staying open: %s', async (_, data) => {
    const { server, states, messages } = start();
    const connection = server.last().open();
    await settle();
    connection.text(typeof data === 'string' ? data : JSON.stringify(data));
    connection.text(JSON.stringify(frame));
    expect(messages).toEqual([frame]);
    expect(states).toEqual([['connecting'], ['open']]);
    expect(console.warn).toHaveBeenCalledTimes(1);
    expect(vi.mocked(console.warn).mock.calls[0][0]).toBe('[stream]');
    expect(vi.mocked(console.warn).mock.calls[0][1]).toMatch(/^dropped/);
  });

  it.each([
    [2 ** 40, 2147483647],
    [-(2 ** 40), -2147483648],
  ])('a priority of %d is clamped to %d', async (priority, clamped) => {
    const { server, messages } = start();
    const connection = server.last().open();
    await settle();
    connection.text(JSON.stringify({ ...frame, priority }));
    expect(messages).toEqual([{ ...frame, priority: clamped }]);
  });
});

describe('a refused first connect', () => {
  it.each([
    'WebSocket handshake refused with HTTP status 401 (Unauthorized)',
    'WebSocket handshake refused with HTTP status 403 (Forbidden)',
  ])('is a token rejection when the server said %s', async (error) => {
    const { server, clock, states } = start();
    server.last().refuse(error);
    await settle();
    expect(states).toEqual([
      ['connecting'],
      ['auth-error', `Gotify rejected the stream handshake: ${error}`],
    ]);
    expect(clock.pending.size).toBe(0);
  });

  it.each([
    'WebSocket connection failed: Connection refused',
    'WebSocket handshake refused with HTTP status 502 (Bad Gateway)',
    'WebSocket handshake timed out',
  ])('is retried with the back-off after %s', async (error) => {
    const { server, clock, states } = start();
    server.last().refuse(error);
    await settle();
    expect(states.at(-1)).toEqual(['closed', `stream connect failed: ${error}`]);
    expect(clock.fire()).toBe(1000);
    expect(server.attempts).toHaveLength(2);
  });

  it('is tried once more by reconnectNow, and rejected again', async () => {
    const { server, states, stream } = start();
    server.last().refuse('WebSocket handshake refused with HTTP status 401 (Unauthorized)');
    await settle();
    stream.reconnectNow();
    server.last().refuse('WebSocket handshake refused with HTTP status 401 (Unauthorized)');
    await settle();
    expect(states.map(([s]) => s)).toEqual([
      'connecting',
      'auth-error',
      'connecting',
      'auth-error',
    ]);
  });
});

it('backs off 1, 2, 4, 8, 16, 30, 30 s after an open', async () => {
  const { server, clock } = start();
  const connection = server.last().open();
  await settle();
  connection.close(null);
  const delays: number[] = [];
  for (let i = 0; i < 7; i += 1) {
    delays.push(clock.fire());
    server.last().refuse('WebSocket connection failed: Connection refused');
    await settle();
  }
  expect(delays).toEqual([1000, 2000, 4000, 8000, 16000, 30000, 30000]);
});

it('after a reopen the next close waits 1 s again', async () => {
  const { server, clock } = start();
  const first = server.last().open();
  await settle();
  first.close(null);
  clock.fire();
  server.last().refuse('WebSocket connection failed: Connection refused');
  await settle();
  expect(clock.fire()).toBe(2000);
  const second = server.last().open();
  await settle();
  second.close(null);
  expect(clock.fire()).toBe(1000);
});

it.each([
  [null, 'stream closed (code 0)'],
  [{ code: 1000, reason: '' }, 'stream closed (code 1000)'],
  [{ code: 1001, reason: 'restart' }, 'stream closed (code 1001: restart)'],
])('a close %j reports "%s" and retries', async (data, detail) => {
  const { server, clock, states } = start();
  const connection = server.last().open();
  await settle();
  connection.close(data);
  expect(states.at(-1)).toEqual(['closed', detail]);
  expect(connection.disconnects).toBe(1);
  expect(clock.pending.size).toBe(1);
});

it('close code 1009, a message over the size limit, warns once and retries as any drop', async () => {
  const { server, clock, states } = start();
  const connection = server.last().open();
  await settle();
  connection.close({ code: 1009, reason: 'Maximum framesize exceeded.' });
  expect(states.at(-1)).toEqual([
    'closed',
    'stream closed (code 1009: Maximum framesize exceeded.)',
  ]);
  expect(vi.mocked(console.warn).mock.calls).toEqual([
    ['[stream]', 'a message over the size limit closed the stream'],
  ]);
  expect(clock.fire()).toBe(1000);
  expect(server.attempts).toHaveLength(2);
});

it('close code 1008 stops the stream until reconnectNow', async () => {
  const { server, clock, states, stream } = start();
  const connection = server.last().open();
  await settle();
  connection.close({ code: 1008, reason: 'token' });
  expect(states.at(-1)).toEqual(['auth-error', 'Gotify rejected the client token for the stream.']);
  expect(clock.pending.size).toBe(0);
  stream.reconnectNow();
  expect(server.attempts).toHaveLength(2);
  expect(states.at(-1)).toEqual(['connecting']);
});

it('close() during a connect disconnects what then opens and reports nothing more', async () => {
  const { server, states, messages, stream } = start();
  stream.close();
  const late = server.last().open();
  await settle();
  late.text(JSON.stringify(frame));
  expect(late.disconnects).toBe(1);
  expect(late.listener).toBeNull();
  expect(states).toEqual([['connecting']]);
  expect(messages).toEqual([]);
});

it('close() of an open stream tears it down without a report or a retry', async () => {
  const { server, clock, states, stream } = start();
  const connection = server.last().open();
  await settle();
  stream.close();
  connection.close({ code: 1000, reason: 'Disconnected by client' });
  expect(connection.disconnects).toBe(1);
  expect(states).toEqual([['connecting'], ['open']]);
  expect(clock.pending.size).toBe(0);
});

it('reconnectNow twice while connecting keeps only the newest connection', async () => {
  const { server, states, messages, stream } = start();
  stream.reconnectNow();
  stream.reconnectNow();
  const [first, second, third] = server.attempts;
  const newest = third.open();
  const older = first.open();
  await settle();
  second.refuse('WebSocket connection failed: Connection refused');
  await settle();
  expect(older.disconnects).toBe(1);
  expect(newest.disconnects).toBe(0);
  newest.text(JSON.stringify(frame));
  older.text(JSON.stringify(frame));
  expect(messages).toEqual([frame]);
  expect(states.filter(([s]) => s === 'open')).toHaveLength(1);
  expect(states.at(-1)).toEqual(['open']);
});

describe('close() or reconnectNow() from inside a state report', () => {
  function startReacting(react: (state: StreamState, stream: () => GotifyStream) => void) {
    const server = fakeServer();
    const clock = fakeTimers();
    let handle: GotifyStream | undefined;
    const stream = () => handle!;
    handle = openGotifyStream(
      {
        baseUrl: 'https://gotify.lan',
        token: 'C-token',
        onMessage: () => undefined,
        onState: (state) => handle && react(state, stream),
      },
      { connect: server.connect, timers: clock.timers },
    );
    return { server, clock };
  }

  it.each([
    ['close()', (s: GotifyStream) => s.close(), 1],
    ['reconnectNow()', (s: GotifyStream) => s.reconnectNow(), 2],
  ])('%s on "closed" leaves no retry timer behind', async (_, act, attempts) => {
    let reacted = false;
    const { server, clock } = startReacting((state, stream) => {
      if (state !== 'closed' || reacted) return;
      reacted = true;
      act(stream());
    });
    const connection = server.last().open();
    await settle();
    connection.close(null);
    expect(clock.pending.size).toBe(0);
    expect(server.attempts).toHaveLength(attempts);
  });

  it('close() on "connecting" starts no connect attempt', async () => {
    let reacted = false;
    const { server, clock } = startReacting((state, stream) => {
      if (state !== 'connecting' || reacted) return;
      reacted = true;
      stream().close();
    });
    const connection = server.last().open();
    await settle();
    connection.close(null);
    clock.fire(); // the retry reports "connecting", and the report closes the stream
    expect(server.attempts).toHaveLength(1);
  });
});
