import { setHost } from './core';
import { installFakeHost, type FakeHost } from './testing';
import { WebSocket, type Message } from './websocket';

let host: FakeHost;

beforeEach(() => {
  host = installFakeHost('main');
});

afterEach(() => {
  host.uninstall();
});

it('listens before it connects and keeps early messages for the first listener', async () => {
  host.handle('websocket|connect', (args) => {
    const event = `websocket:${args.id as number}`;
    expect(host.listenerCount(event)).toBe(1);
    host.fire(event, { type: 'Text', data: 'early' });
    return args.id;
  });
  const socket = await WebSocket.connect('wss://gotify.lan/stream', {
    headers: [['X-Gotify-Key', 'k']],
  });
  expect(host.calls.at(-1)?.args).toEqual({
    id: socket.id,
    url: 'wss://gotify.lan/stream',
    headers: [['X-Gotify-Key', 'k']],
  });
  const seen: Message[] = [];
  socket.addListener((m) => seen.push(m));
  host.fire(`websocket:${socket.id}`, { type: 'Binary', data: 'AQI=' });
  host.fire(`websocket:${socket.id}`, { type: 'Close', data: null });
  expect(seen).toEqual([
    { type: 'Text', data: 'early' },
    { type: 'Binary', data: new Uint8Array([1, 2]) },
    { type: 'Close', data: null },
  ]);
  expect(host.listenerCount(`websocket:${socket.id}`)).toBe(0);
});

it('a refused connect stops listening and rejects with the host text', async () => {
  host.handle('websocket|connect', () => {
    throw 'WebSocket handshake refused with HTTP status 401 (Unauthorized)';
  });
  await expect(WebSocket.connect('wss://gotify.lan/stream')).rejects.toBe(
    'WebSocket handshake refused with HTTP status 401 (Unauthorized)',
  );
  const id = host.calls.at(-1)?.args.id as number;
  expect(host.listenerCount(`websocket:${id}`)).toBe(0);
});

it('sends text, bytes as base64, and disconnects by id', async () => {
  host.handle('websocket|connect', (args) => args.id);
  host.handle('websocket|send', () => null);
  host.handle('websocket|disconnect', () => null);
  const socket = await WebSocket.connect('ws://gotify.lan/stream');
  await socket.send('hi');
  await socket.send({ type: 'Binary', data: new Uint8Array([1, 2]) });
  await socket.send({ type: 'Ping' });
  await socket.disconnect();
  expect(host.calls.slice(-4)).toEqual([
    { command: 'websocket|send', args: { id: socket.id, message: { type: 'Text', data: 'hi' } } },
    {
      command: 'websocket|send',
      args: { id: socket.id, message: { type: 'Binary', data: 'AQI=' } },
    },
    { command: 'websocket|send', args: { id: socket.id, message: { type: 'Ping', data: '' } } },
    { command: 'websocket|disconnect', args: { id: socket.id } },
  ]);
});

it('asks for the connection without waiting for the listen, and ends it when the listen fails', async () => {
  let refuseListen!: (error: string) => void;
  const sent: string[] = [];
  setHost({
    label: 'main',
    invoke: async (command) => {
      sent.push(command);
      return command === 'websocket|connect' ? 1 : null;
    },
    // As the host's bridge does: the registration is sent at once, its answer comes later.
    listen: (event) => {
      sent.push(`listen ${event}`);
      return new Promise((_, reject) => (refuseListen = reject));
    },
  });
  const connecting = WebSocket.connect('wss://gotify.lan/stream');
  await Promise.resolve();
  expect(sent).toEqual([expect.stringMatching(/^listen websocket:\d+$/), 'websocket|connect']);
  refuseListen('event|listen not allowed');
  await expect(connecting).rejects.toBe('event|listen not allowed');
  expect(sent.at(-1)).toBe('websocket|disconnect');
});
