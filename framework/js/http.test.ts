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
  expect(response.headers).toEqual({
    'content-type': 'application/json',
    'set-cookie': 'a=1, b=2',
  });
  await expect(response.json()).resolves.toEqual({ error: 'Unauthorized' });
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
