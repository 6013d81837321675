import { fetch } from './http';
import { installFakeHost, type FakeHost } from './testing';

let host: FakeHost;

beforeEach(() => {
  host = installFakeHost('main');
});

afterEach(() => {
  host.uninstall();
});

it('sends the request as given and reads the answer', async () => {
  host.handle('http|fetch', () => ({
    status: 401,
    statusText: 'Unauthorized',
    url: 'https://gotify.lan/version',
    headers: [
      ['Content-Type', 'application/json'],
      ['Set-Cookie', 'a=1'],
      ['set-cookie', 'b=2'],
    ],
    body: '{"error":"Unauthorized"}',
  }));
  const response = await fetch('https://gotify.lan/version', {
    headers: { 'X-Gotify-Key': 'k', Origin: '' },
  });
  expect(host.calls[0].args).toEqual({
    id: expect.any(Number),
    method: 'GET',
    url: 'https://gotify.lan/version',
    headers: [
      ['X-Gotify-Key', 'k'],
      ['Origin', ''],
    ],
    body: null,
  });
  expect(response).toMatchObject({ status: 401, ok: false, statusText: 'Unauthorized' });
  expect(Object.fromEntries(response.headers)).toEqual({
    'content-type': 'application/json',
    'set-cookie': 'a=1, b=2',
  });
  await expect(response.json()).resolves.toEqual({ error: 'Unauthorized' });
});

it('keeps header names that an object would take for its own', async () => {
  host.handle('http|fetch', () => ({
    status: 200,
    statusText: 'OK',
    url: 'https://gotify.lan/',
    headers: [
      ['Constructor', 'a'],
      ['__proto__', 'b'],
      ['toString', 'c'],
    ],
    body: '',
  }));
  const { headers } = await fetch('https://gotify.lan/');
  expect([...headers]).toEqual([
    ['constructor', 'a'],
    ['__proto__', 'b'],
    ['tostring', 'c'],
  ]);
});

it('gives binary bodies byte for byte and text bodies as text', async () => {
  const png = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0xff, 0x00];
  host.handle('http|fetch', (args) =>
    args.url === 'https://gotify.lan/image'
      ? {
          status: 200,
          statusText: 'OK',
          url: '',
          headers: [],
          bodyBase64: btoa(String.fromCharCode(...png)),
        }
      : { status: 200, statusText: 'OK', url: '', headers: [], body: 'héllo' },
  );
  const image = await fetch('https://gotify.lan/image', { maxBodyBytes: 1024, timeoutMs: 5000 });
  expect([...(await image.bytes())]).toEqual(png);
  expect(host.calls[0].args).toMatchObject({ maxBodyBytes: 1024, timeoutMs: 5000 });
  const text = await fetch('https://gotify.lan/text');
  await expect(text.text()).resolves.toBe('héllo');
  expect([...(await text.bytes())]).toEqual([0x68, 0xc3, 0xa9, 0x6c, 0x6c, 0x6f]);
  expect(host.calls[1].args).not.toHaveProperty('maxBodyBytes');
  expect(host.calls[1].args).not.toHaveProperty('timeoutMs');
});

it('keeps a byte-order mark in the bytes and leaves it out of the text', async () => {
  host.handle('http|fetch', () => ({
    status: 200,
    statusText: 'OK',
    url: '',
    headers: [],
    body: '\uFEFF{"a":1}',
  }));
  const answer = await fetch('https://gotify.lan/data');
  expect([...(await answer.bytes())].slice(0, 4)).toEqual([0xef, 0xbb, 0xbf, 0x7b]);
  await expect(answer.text()).resolves.toBe('{"a":1}');
  await expect(answer.json()).resolves.toEqual({ a: 1 });
});

it('cancels the request it sent when the signal aborts', async () => {
  let fail: (reason: string) => void = () => undefined;
  host.handle('http|fetch', () => new Promise((_, reject) => (fail = reject)));
  host.handle('http|cancel', () => fail('request cancelled'));
  const abort = new AbortController();
  const pending = fetch('https://gotify.lan/version', { signal: abort.signal });
  await Promise.resolve();
  abort.abort();
  await expect(pending).rejects.toBe('request cancelled');
  expect(host.calls[1]).toEqual({ command: 'http|cancel', args: { id: host.calls[0].args.id } });
});
