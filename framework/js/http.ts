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
}

export interface FetchResponse {
  status: number;
  statusText: string;
  /** 200..299 */
  ok: boolean;
  /** The URL that answered, after any redirect. */
  url: string;
  /** Names in lower case; repeated headers joined with ", ". */
  headers: Record<string, string>;
  text(): Promise<string>;
  json(): Promise<unknown>;
}

interface HostResponse {
  status: number;
  statusText: string;
  url: string;
  headers: Array<[string, string]>;
  body: string;
}

let nextId = 1;

function headerList(headers: HeaderInit = []): Array<[string, string]> {
  return Array.isArray(headers) ? headers : Object.entries(headers);
}

function toResponse(answer: HostResponse): FetchResponse {
  const headers: Record<string, string> = {};
  for (const [name, value] of answer.headers) {
    const key = name.toLowerCase();
    headers[key] = key in headers ? `${headers[key]}, ${value}` : value;
  }
  return {
    status: answer.status,
    statusText: answer.statusText,
    ok: answer.status >= 200 && answer.status <= 299,
    url: answer.url,
    headers,
    text: async () => answer.body,
    json: async () => JSON.parse(answer.body) as unknown,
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
    });
    return toResponse(answer);
  } finally {
    signal?.removeEventListener('abort', cancel);
  }
}
