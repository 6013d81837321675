// For tests: an answer of the host's HTTP service.
import type { FetchResponse } from '@framework/http';

export function respond(status: number, body: string): FetchResponse {
  return {
    status,
    statusText: '',
    ok: status >= 200 && status <= 299,
    url: '',
    headers: new Map(),
    text: async () => body,
    json: async () => JSON.parse(body),
    bytes: async () => new TextEncoder().encode(body),
  };
}
