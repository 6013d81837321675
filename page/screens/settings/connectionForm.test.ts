import { respond } from '../../client/response.fixture';
import type { HttpFetch } from '../../client';
import { maskToken, sendsTokenUnencrypted, testConnection } from './connectionForm';

describe('maskToken', () => {
  it.each([
    ['', ''],
    ['abc', '•••'],
    ['abcde', '••••bcde'],
    ['Cabcdefghijklmn', '•••••••••••klmn'],
  ])('%j shows as %j', (token, shown) => {
    expect(maskToken(token)).toBe(shown);
  });
});

describe('testConnection', () => {
  const checkedAt = new Date(2024, 4, 1, 9, 30, 15);
  const now = () => checkedAt;
  const answering =
    (status: number, body: string): HttpFetch =>
    async () =>
      respond(status, body);

  /** A server, under any base path, that answers /version and /application as given. */
  const server = (version: [number, string], applications: [number, string]): HttpFetch =>
    vi.fn(async (url: string) => {
      const path = new URL(url).pathname;
      if (path.endsWith('/version')) return respond(...version);
      if (path.endsWith('/application')) return respond(...applications);
      return respond(404, '');
    });
  const versionOk: [number, string] = [200, '{"version":"2.4.0","commit":"x"}'];

  it('asks for the version, then once with the trimmed token, and reports the server', async () => {
    const http = vi.fn(server(versionOk, [200, '[]']));
    const status = await testConnection(' https://gotify.lan/ ', ' Ctok ', http, now);
    expect(status).toEqual({ kind: 'ok', version: '2.4.0', host: 'gotify.lan', checkedAt });
    expect(http.mock.calls.map(([url]) => url)).toEqual([
      'https://gotify.lan/version',
      'https://gotify.lan/application',
    ]);
    for (const [, init] of http.mock.calls)
      expect(init.headers).toContainEqual(['X-Gotify-Key', 'Ctok']);
  });

  it.each([
    ['accepted', [200, '[]'], { kind: 'ok', version: '2.4.0', host: 'gotify.lan', checkedAt }],
    [
      'refused with 401',
      [401, '{"error":"Unauthorized"}'],
      { kind: 'refused', version: '2.4.0', host: 'gotify.lan', checkedAt },
    ],
    [
      'refused with 403',
      [403, '{"error":"Forbidden"}'],
      { kind: 'refused', version: '2.4.0', host: 'gotify.lan', checkedAt },
    ],
    [
      'failing otherwise',
      [500, 'oops'],
      { kind: 'error', message: 'Gotify request failed with status 500.' },
    ],
  ] as const)('a token the server answers %s', async (_, applications, expected) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const http = server(versionOk, [...applications]);
    expect(await testConnection('https://gotify.lan', 'Cwrong', http, now)).toEqual(expected);
    vi.restoreAllMocks();
  });

  it.each([
    [401, '{"error":"Unauthorized"}', 'Invalid or unauthorized Gotify client token.'],
    [500, 'oops', 'Gotify request failed with status 500.'],
    [200, '<!doctype html><html></html>', 'Gotify returned a response that was not valid JSON.'],
  ])('an answer %i %j reads %j', async (code, body, message) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const status = await testConnection('https://gotify.lan', 'C1', answering(code, body), now);
    expect(status).toEqual({ kind: 'error', message });
    vi.restoreAllMocks();
  });

  it('reports an unreachable server', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const http: HttpFetch = async () => Promise.reject('connection refused');
    expect(await testConnection('https://gotify.lan', 'C1', http, now)).toEqual({
      kind: 'error',
      message: 'Could not reach the Gotify server.',
    });
    vi.restoreAllMocks();
  });

  it.each([
    ['https://gotify.lan:8443/', 'gotify.lan:8443'],
    ['https://gotify.lan:443', 'gotify.lan'],
    ['http://10.0.0.2:80/gotify', '10.0.0.2'],
  ])('shows %j as host %j', async (url, host) => {
    const status = await testConnection(url, 'C1', server(versionOk, [200, '[]']), now);
    expect(status).toMatchObject({ kind: 'ok', host });
  });

  it.each([
    ['   ', 'C1', 'Gotify URL is required.'],
    ['ftp://gotify.lan', 'C1', 'Gotify URL must use http:// or https://'],
    ['gotify.lan', 'C1', 'Gotify URL is not a valid URL.'],
    ['https://gotify.lan', '  ', 'Gotify client token is required.'],
  ])('%j with token %j fails before any request: %j', async (url, token, message) => {
    const http = vi.fn(answering(200, '{}'));
    expect(await testConnection(url, token, http, now)).toEqual({ kind: 'error', message });
    expect(http).not.toHaveBeenCalled();
  });
});

describe('sendsTokenUnencrypted', () => {
  it.each([
    ['http://gotify.lan', true],
    ['http://192.168.1.5:8080', true],
    [' http://example.org ', true],
    ['https://gotify.lan', false],
    ['http://localhost:8080', false],
    ['http://127.0.0.1', false],
    ['http://127.1.2.3:80', false],
    ['http://[::1]:8080', false],
    ['http://gotify.localhost', false],
    ['not a url', false],
  ])('%j: %s', (url, plain) => {
    expect(sendsTokenUnencrypted(url)).toBe(plain);
  });
});
