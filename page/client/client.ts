import { fetch as hostFetch, type FetchInit, type FetchResponse } from '@framework/http';

import { normalizeBaseUrl } from './baseUrl';
import { badResponseError, configError, invalidJson, networkError, statusError } from './errors';
import { logWarn } from '../shared/log';
import { isRecord } from '../shared/isRecord';
import { readApplication, readMessage } from './records';
import type { Application, Message, MessagePage, Paging } from './types';
import { cutUnits } from '../shared/textCut';

export type HttpFetch = (url: string, init: FetchInit) => Promise<FetchResponse>;

/** The server's version record; callers read `version`. */
export type VersionInfo = Record<string, unknown>;

export interface GotifyClient {
  readonly baseUrl: string;
  ping(): Promise<VersionInfo>;
  listMessages(limit?: number): Promise<Message[]>;
  /** One page of the server's paging: messages with ids below `since` (0: the newest). */
  listMessagesPage(options: { limit: number; since?: number }): Promise<MessagePage>;
  listApplications(): Promise<Application[]>;
  deleteMessage(id: number): Promise<void>;
}

export interface ClientOptions {
  baseUrl: string;
  token: string;
}

const isSuccess = (status: number) => status >= 200 && status <= 299;

/** How much of a failed answer's body the log keeps: a hostile server could send megabytes. */
const loggedBodyLength = 500;

/** The start of `body`, cut between two characters, with "…" when anything was left out. */
function bodyExcerpt(body: string): string {
  return body.length <= loggedBodyLength ? body : cutUnits(body, loggedBodyLength) + '…';
}

/** 1..200, rounded down; anything that is not a number asks for one. */
export function clampLimit(limit: number): number {
  return Math.min(200, Math.max(1, Math.floor(limit) || 1));
}

export function createGotifyClient(
  { baseUrl, token }: ClientOptions,
  http: HttpFetch = hostFetch,
): GotifyClient {
  const base = normalizeBaseUrl(baseUrl);
  const key = token.trim();
  if (key === '') throw configError('Gotify client token is required.');

  async function send(path: string, init: FetchInit): Promise<FetchResponse> {
    const url = base + path;
    let response: FetchResponse;
    try {
      response = await http(url, init);
    } catch (error) {
      logWarn('gotify', 'fetch failed:', url, error);
      throw networkError();
    }
    if (!isSuccess(response.status)) {
      const body = await response.text().catch(() => '<unreadable>');
      logWarn('gotify', 'non-ok response:', url, response.status, bodyExcerpt(body));
      throw statusError(response.status);
    }
    return response;
  }

  async function getJson(path: string): Promise<{ value: unknown; status: number }> {
    const response = await send(path, {
      method: 'GET',
      headers: [
        ['X-Gotify-Key', key],
        ['Accept', 'application/json'],
        ['Origin', ''],
      ],
    });
    try {
      return { value: JSON.parse(await response.text()), status: response.status };
    } catch {
      throw badResponseError(invalidJson, response.status);
    }
  }

  function readPaging(value: unknown, status: number): Paging {
    if (value === undefined) return { since: 0, limit: 0, size: 0 };
    if (!isRecord(value))
      throw badResponseError('Gotify returned paging in an unexpected format.', status);
    const since = value.since;
    const paging: Paging = {
      since: Number.isSafeInteger(since) && (since as number) > 0 ? (since as number) : 0,
      limit: typeof value.limit === 'number' ? value.limit : 0,
      size: typeof value.size === 'number' ? value.size : 0,
    };
    if (typeof value.next === 'string' && value.next !== '') paging.next = value.next;
    return paging;
  }

  async function getMessages(path: string): Promise<MessagePage> {
    const { value, status } = await getJson(path);
    const list = isRecord(value) ? (value.messages ?? []) : null;
    if (!Array.isArray(list))
      throw badResponseError('Gotify returned messages in an unexpected format.', status);
    return {
      messages: list.flatMap((entry) => readMessage(entry, 'gotify') ?? []),
      paging: readPaging((value as Record<string, unknown>).paging, status),
    };
  }

  function absoluteImage(image: unknown, status: number): string {
    if (typeof image !== 'string' || image === '') return '';
    try {
      return new URL(image, base + '/').href;
    } catch {
      throw badResponseError(
        'Gotify returned an application image that is not a valid URL.',
        status,
      );
    }
  }

  return {
    baseUrl: base,

    async ping() {
      const { value, status } = await getJson('/version');
      if (!isRecord(value))
        throw badResponseError('Gotify returned an unexpected version.', status);
      return value;
    },

    async listMessages(limit = 50) {
      return (await getMessages(`/message?limit=${clampLimit(limit)}`)).messages;
    },
    listMessagesPage({ limit, since }) {
      const from = since !== undefined && Number.isSafeInteger(since) && since > 0 ? since : 0;
      return getMessages(`/message?limit=${clampLimit(limit)}${from > 0 ? `&since=${from}` : ''}`);
    },

    async listApplications() {
      const { value, status } = await getJson('/application');
      if (!Array.isArray(value))
        throw badResponseError('Gotify returned applications in an unexpected format.', status);
      return value.flatMap((entry): Application[] => {
        const application = readApplication(entry);
        return application
          ? [{ ...application, image: absoluteImage(application.image, status) }]
          : [];
      });
    },

    async deleteMessage(id) {
      await send(`/message/${id}`, {
        method: 'DELETE',
        headers: [
          ['X-Gotify-Key', key],
          ['Origin', ''],
        ],
      });
    },
  };
}
