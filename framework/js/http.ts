// Page-side interface of the host's HTTP service: a small fetch. Every status is an answer; a
// request that gets no answer (network, TLS, time-out, cancel) rejects with the host's error text.
import { invoke } from './core';

export type HeaderInit = Record<string, string> | Array<[string, string]>;

export interface FetchInit {
  method?: string;
  /** Sent exactly as given; an empty value is sent empty. */
  headers?: HeaderInit;
  body?: string;
  signal?: AbortSignal;
  /** A longer body fails the request; the host's own limit is the most. */
  maxBodyBytes?: number;
  /** The whole request, redirects included, fails after this long; the host's bound is the most. */
  timeoutMs?: number;
}

export interface FetchResponse {
  status: number;
  statusText: string;
  /** 200..299 */
  ok: boolean;
  /** The URL that answered, after any redirect. */
  url: string;
  /** Names in lower case; repeated headers joined with ", ". */
  headers: ReadonlyMap<string, string>;
  text(): Promise<string>;
  json(): Promise<unknown>;
  /** The body's exact bytes. */
  bytes(): Promise<Uint8Array>;
}

interface HostResponse {
  status: number;
  statusText: string;
  url: string;
  headers: Array<[string, string]>;
  /** The body when it is UTF-8 text; otherwise its bytes come as Base64. */
  body?: string;
  bodyBase64?: string;
}

let nextId = 1;

function headerList(headers: HeaderInit = []): Array<[string, string]> {
  return Array.isArray(headers) ? headers : Object.entries(headers);
}

function fromBase64(text: string): Uint8Array {
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

function toResponse(answer: HostResponse): FetchResponse {
  // A map, so that header names such as "constructor" or "__proto__" are plain names.
  const headers = new Map<string, string>();
  for (const [name, value] of answer.headers) {
    const key = name.toLowerCase();
    const earlier = headers.get(key);
    headers.set(key, earlier === undefined ? value : `${earlier}, ${value}`);
  }
  const bytes = () =>
    answer.body !== undefined
      ? new TextEncoder().encode(answer.body)
      : fromBase64(answer.bodyBase64 ?? '');
  // As a browser's fetch: the text leaves out a byte-order mark that the bytes keep.
  const text = () =>
    answer.body !== undefined
      ? answer.body.replace(/^\uFEFF/, '')
      : new TextDecoder().decode(bytes());
  return {
    status: answer.status,
    statusText: answer.statusText,
    ok: answer.status >= 200 && answer.status <= 299,
    url: answer.url,
    headers,
    text: async () => text(),
    json: async () => JSON.parse(text()) as unknown,
    bytes: async () => bytes(),
  };
}

export async function fetch(url: string, init: FetchInit = {}): Promise<FetchResponse> {
  const { signal } = init;
  if (signal?.aborted) throw 'request cancelled';
  const id = nextId++;
  const cancel = () => void invoke('http|cancel', { id }).catch(() => undefined);
  signal?.addEventListener('abort', cancel, { once: true });
  try {
    const answer = await invoke<HostResponse>('http|fetch', {
      id,
      method: init.method ?? 'GET',
      url,
      headers: headerList(init.headers),
      body: init.body ?? null,
      ...(init.maxBodyBytes === undefined ? {} : { maxBodyBytes: init.maxBodyBytes }),
      ...(init.timeoutMs === undefined ? {} : { timeoutMs: init.timeoutMs }),
    });
    return toResponse(answer);
  } finally {
    signal?.removeEventListener('abort', cancel);
  }
}
