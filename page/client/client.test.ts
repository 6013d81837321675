import type { FetchInit, FetchResponse } from '@framework/http';

import { createGotifyClient, type HttpFetch } from './client';
import { GotifyError } from './errors';
import { respond } from './response.fixture';

interface Sent {
  url: string;
  init: FetchInit;
}

function server(answer: (url: string) => FetchResponse | Promise<FetchResponse>) {
  const sent: Sent[] = [];
  const http: HttpFetch = async (url, init) => {
    sent.push({ url, init });
    return answer(url);
  };
  return { sent, http };
}

const json = (value: unknown) => respond(200, JSON.stringify(value));

function client(
  answer: (url: string) => FetchResponse | Promise<FetchResponse>,
  baseUrl = 'https://gotify.lan/push/',
) {
  const fake = server(answer);
  return { ...fake, client: createGotifyClient({ baseUrl, token: '  C-token  ' }, fake.http) };
}

async function failure(promise: Promise<unknown>): Promise<GotifyError> {
  const error = await promise.then(
    () => null,
    (e: unknown) => e,
  );
  expect(error).toBeInstanceOf(GotifyError);
  return error as GotifyError;
}

const message = {
  id: 3,
  appid: 1,
  title: 'T',
  message: 'body',
  priority: 5,
  date: '2024-05-01T10:00:00Z',
};

beforeEach(() => {
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('createGotifyClient', () => {
  it.each([
    ['', '', 'Gotify URL is required.'],
    ['https://gotify.lan', '   ', 'Gotify client token is required.'],
  ])('(%j, %j) throws %s', (baseUrl, token, message) => {
    expect(() => createGotifyClient({ baseUrl, token })).toThrow(
      expect.objectContaining({ kind: 'config-error', message }),
    );
  });

  it('sends the key, Accept and an empty Origin on a GET, and no Accept on a DELETE', async () => {
    const { client: c, sent } = client((url) =>
      url.endsWith('/version') ? json({ version: '2.5.0' }) : respond(204, ''),
    );
    await expect(c.ping()).resolves.toEqual({ version: '2.5.0' });
    await c.deleteMessage(9);
    expect(sent).toEqual([
      {
        url: 'https://gotify.lan/push/version',
        init: {
          method: 'GET',
          headers: [
            ['X-Gotify-Key', 'C-token'],
            ['Accept', 'application/json'],
            ['Origin', ''],
          ],
        },
      },
      {
        url: 'https://gotify.lan/push/message/9',
        init: {
          method: 'DELETE',
          headers: [
            ['X-Gotify-Key', 'C-token'],
            ['Origin', ''],
          ],
        },
      },
    ]);
  });
});

describe('failures', () => {
  it.each([
    [401, '{"error":"Unauthorized"}', 'auth-error', 'Invalid or unauthorized Gotify client token.'],
    [403, '', 'auth-error', 'Invalid or unauthorized Gotify client token.'],
    [500, 'boom', 'http-error', 'Gotify request failed with status 500.'],
    [302, '', 'http-error', 'Gotify request failed with status 302.'],
    [
      200,
      '<!doctype html><p>login</p>',
      'http-error',
      'Gotify returned a response that was not valid JSON.',
    ],
  ])('status %i gives %s', async (status, body, kind, text) => {
    const { client: c } = client(() => respond(status, body));
    const error = await failure(c.listApplications());
    expect(error).toMatchObject({ kind, message: text, status });
  });

  it.each([
    ['a short body', 'boom', 'boom'],
    ['a body at the limit', 'b'.repeat(500), 'b'.repeat(500)],
    ['a long body', 'b'.repeat(40000), 'b'.repeat(500) + '…'],
    ['a pair across the cut', 'b'.repeat(499) + '😀' + 'b', 'b'.repeat(499) + '…'],
  ])(
    'logs a non-ok answer with at most 500 characters of %s, never the token',
    async (_name, body, logged) => {
      const { client: c } = client(() => respond(500, body));
      await failure(c.ping());
      expect(console.warn).toHaveBeenCalledWith(
        '[gotify]',
        'non-ok response:',
        'https://gotify.lan/push/version',
        500,
        logged,
      );
      expect(JSON.stringify(vi.mocked(console.warn).mock.calls)).not.toContain('C-token');
    },
  );

  it('a request that gets no answer is a network error', async () => {
    const { client: c } = client(() => Promise.reject('error sending request: Connection refused'));
    const error = await failure(c.listMessages());
    expect(error).toMatchObject({
      kind: 'network-error',
      message: 'Could not reach the Gotify server.',
      status: undefined,
    });
  });

  it('an unreadable error body is logged as such', async () => {
    const { client: c } = client(() => ({
      ...respond(502, ''),
      text: () => Promise.reject(new Error('gone')),
    }));
    await failure(c.deleteMessage(1));
    expect(console.warn).toHaveBeenCalledWith(
      '[gotify]',
      'non-ok response:',
      expect.any(String),
      502,
      '<unreadable>',
    );
  });

  it.each([
    ['/message', { messages: { 1: message } }, 'Gotify returned messages in an unexpected format.'],
    ['/message', [message], 'Gotify returned messages in an unexpected format.'],
    ['/application', { applications: [] }, 'Gotify returned applications in an unexpected format.'],
    ['/version', '2.5.0', 'Gotify returned an unexpected version.'],
  ])('%s answering %j is an http-error', async (path, body, text) => {
    const { client: c } = client(() => json(body));
    const calls: Record<string, () => Promise<unknown>> = {
      '/message': () => c.listMessages(),
      '/application': () => c.listApplications(),
      '/version': () => c.ping(),
    };
    const error = await failure(calls[path]());
    expect(error).toMatchObject({ kind: 'http-error', message: text, status: 200 });
  });
});

describe('listMessages', () => {
  it.each([
    [0, 1],
    [50, 50],
    [500, 200],
    [7.9, 7],
    [Number.NaN, 1],
  ])('limit %d asks for %d', async (limit, asked) => {
    const { client: c, sent } = client(() => json({ messages: [] }));
    await c.listMessages(limit);
    expect(sent[0].url).toBe(`https://gotify.lan/push/message?limit=${asked}`);
  });

  it('asks for 50 by default and reads a missing list as empty', async () => {
    const { client: c, sent } = client(() => json({ paging: {} }));
    await expect(c.listMessages()).resolves.toEqual([]);
    expect(sent[0].url).toBe('https://gotify.lan/push/message?limit=50');
  });

  it('keeps what it can use and drops the rest with a warning', async () => {
    const { client: c } = client(() =>
      json({
        messages: [
          { ...message, extras: { 'client::display': { contentType: 'text/markdown' } } },
          { id: 4, appid: 1, priority: 0, date: '2024-05-01T11:00:00Z', extras: null },
          { ...message, id: '5' },
          { ...message, priority: 2.5 },
          { ...message, date: 17 },
          { ...message, title: 3 },
          { ...message, extras: 'nope' },
          'text',
        ],
      }),
    );
    await expect(c.listMessages()).resolves.toEqual([
      { ...message, extras: { 'client::display': { contentType: 'text/markdown' } } },
      { id: 4, appid: 1, title: '', message: '', priority: 0, date: '2024-05-01T11:00:00Z' },
    ]);
    expect(console.warn).toHaveBeenCalledTimes(6);
    expect(console.warn).toHaveBeenCalledWith(
      '[gotify]',
      'dropped a malformed message:',
      'id is not a positive safe integer',
    );
  });
});

describe('listMessagesPage', () => {
  it.each([
    [{ limit: 100 }, '/message?limit=100'],
    [{ limit: 100, since: 0 }, '/message?limit=100'],
    [{ limit: 100, since: 57 }, '/message?limit=100&since=57'],
    [{ limit: 500, since: 57.5 }, '/message?limit=200'],
  ])('%j asks for %s', async (options, path) => {
    const { client: c, sent } = client(() => json({ messages: [] }));
    await c.listMessagesPage(options);
    expect(sent[0].url).toBe(`https://gotify.lan/push${path}`);
  });

  it.each([
    [
      'the next page',
      { size: 1, since: 3, limit: 1, next: 'http://g/message?limit=1&since=3' },
      { size: 1, since: 3, limit: 1, next: 'http://g/message?limit=1&since=3' },
    ],
    ['the last page', { size: 1, since: 3, limit: 1 }, { size: 1, since: 3, limit: 1 }],
    ['no paging', undefined, { size: 0, since: 0, limit: 0 }],
    [
      'a since that is no id',
      { size: 1, since: -1, limit: 1, next: '' },
      { size: 1, since: 0, limit: 1 },
    ],
  ])('reads %s', async (_, paging, expected) => {
    const { client: c } = client(() => json({ messages: [message], paging }));
    await expect(c.listMessagesPage({ limit: 1 })).resolves.toEqual({
      messages: [message],
      paging: expected,
    });
  });

  it('refuses paging that is not an object', async () => {
    const { client: c } = client(() => json({ messages: [], paging: 'next' }));
    const error = await failure(c.listMessagesPage({ limit: 1 }));
    expect(error.message).toBe('Gotify returned paging in an unexpected format.');
  });
});

describe('listApplications', () => {
  it('makes images absolute below the base path', async () => {
    const { client: c } = client(() =>
      json([
        {
          id: 1,
          name: 'A',
          description: '',
          image: 'image/abc.png',
          token: 'A-1',
          internal: false,
        },
        { id: 2, name: 'B', description: '', image: 'https://cdn.example/B.png' },
        { id: 3, name: 'C', description: '' },
      ]),
    );
    const apps = await c.listApplications();
    expect(apps.map((a) => a.image)).toEqual([
      'https://gotify.lan/push/image/abc.png',
      'https://cdn.example/B.png',
      '',
    ]);
    expect(apps[0]).toMatchObject({ token: 'A-1', internal: false });
  });

  it('drops a malformed application with a warning', async () => {
    const app = { id: 1, name: 'A', description: '', image: '' };
    const { client: c } = client(() =>
      json([
        app,
        { ...app, id: 0 },
        { ...app, id: '2' },
        { ...app, name: 5 },
        { ...app, description: {} },
        { ...app, image: 7 },
        { ...app, internal: 'no' },
        null,
        { id: 3 },
      ]),
    );
    await expect(c.listApplications()).resolves.toEqual([
      app,
      { id: 3, name: '', description: '', image: '' },
    ]);
    expect(console.warn).toHaveBeenCalledTimes(7);
    expect(console.warn).toHaveBeenCalledWith(
      '[gotify]',
      'dropped a malformed application:',
      'name is not text',
    );
  });
});

it('deleteMessage accepts any 2xx whatever the body', async () => {
  const { client: c } = client(() => respond(200, 'not json'));
  await expect(c.deleteMessage(3)).resolves.toBeUndefined();
});
