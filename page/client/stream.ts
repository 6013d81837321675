import { WebSocket, type Message as SocketMessage } from '@framework/websocket';

import { normalizeBaseUrl, toWebSocketUrl } from './baseUrl';
import { logWarn } from '../shared/log';
import { readMessage } from './records';
import type { Message } from './types';

export type StreamState = 'connecting' | 'open' | 'closed' | 'auth-error';

/** Delays before the next attempt, by the retries scheduled since the last open. */
export const streamBackoffMs = [1000, 2000, 4000, 8000, 16000, 30000] as const;

export interface StreamConnection {
  addListener(listener: (message: SocketMessage) => void): () => void;
  disconnect(): Promise<void>;
}

export type StreamConnector = (
  url: string,
  headers: Array<[string, string]>,
) => Promise<StreamConnection>;

export interface Timers {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export interface GotifyStream {
  /** Stops for good: no further attempt, no further report. */
  close(): void;
  /** Clears a stop, resets the back-off, drops the connection and connects at once. */
  reconnectNow(): void;
}

export interface StreamOptions {
  baseUrl: string;
  token: string;
  onMessage(message: Message): void;
  onState(state: StreamState, detail?: string): void;
}

export interface StreamDeps {
  connect?: StreamConnector;
  timers?: Timers;
}

const hostConnect: StreamConnector = (url, headers) => WebSocket.connect(url, { headers });

const browserTimers: Timers = {
  setTimeout: (run, ms) => window.setTimeout(run, ms),
  clearTimeout: (handle) => window.clearTimeout(handle as number),
};

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

// Only a server that answered the upgrade with 401 or 403 rejected the token; anything else
// (server down, network not up yet, a proxy) is worth another try.
const isTokenRejection = (text: string) => /\bHTTP status (401|403)\b/.test(text);

export function openGotifyStream(options: StreamOptions, deps: StreamDeps = {}): GotifyStream {
  const url = toWebSocketUrl(normalizeBaseUrl(options.baseUrl)) + '/stream';
  const headers: Array<[string, string]> = [['X-Gotify-Key', options.token.trim()]];
  const connector = deps.connect ?? hostConnect;
  const timers = deps.timers ?? browserTimers;

  let stopped = false;
  let openedBefore = false;
  let failures = 0;
  let retryTimer: unknown = null;
  let attempt = 0; // a connection from an older attempt is never kept
  let connection: StreamConnection | null = null;
  let removeListener: (() => void) | null = null;

  function cancelRetry() {
    if (retryTimer !== null) timers.clearTimeout(retryTimer);
    retryTimer = null;
  }

  function tearDown() {
    removeListener?.();
    const current = connection;
    connection = null;
    removeListener = null;
    current?.disconnect().catch(() => undefined);
  }

  function scheduleRetry(detail: string) {
    if (stopped) return;
    const delay = streamBackoffMs[Math.min(failures, streamBackoffMs.length - 1)];
    failures += 1;
    cancelRetry();
    retryTimer = timers.setTimeout(() => {
      retryTimer = null;
      connect();
    }, delay);
    // Reported last: a close() or reconnectNow() from the report then cancels this retry.
    options.onState('closed', detail);
  }

  function stopWith(detail: string) {
    stopped = true;
    options.onState('auth-error', detail);
  }

  function handleText(data: string) {
    let value: unknown;
    try {
      value = JSON.parse(data);
    } catch {
      logWarn('stream', 'dropped a frame that is not JSON');
      return;
    }
    const message = readMessage(value, 'stream');
    if (message) options.onMessage(message);
  }

  function handle(from: StreamConnection, message: SocketMessage) {
    if (from !== connection) return;
    if (message.type === 'Text') return handleText(message.data);
    if (message.type !== 'Close') return;
    const code = message.data?.code ?? 0;
    const reason = message.data?.reason ?? '';
    tearDown();
    if (stopped) return;
    if (code === 1008) return stopWith('Gotify rejected the client token for the stream.');
    // The host refuses a message over its size cap; the catch-up after the reopen fetches it.
    if (code === 1009) logWarn('stream', 'a message over the size limit closed the stream');
    scheduleRetry(
      reason ? `stream closed (code ${code}: ${reason})` : `stream closed (code ${code})`,
    );
  }

  function opened(mine: number, opening: StreamConnection) {
    if (stopped || mine !== attempt) {
      opening.disconnect().catch(() => undefined);
      return;
    }
    connection = opening;
    openedBefore = true;
    failures = 0;
    options.onState('open');
    if (connection === opening) removeListener = opening.addListener((m) => handle(opening, m));
  }

  function failed(mine: number, error: unknown) {
    if (stopped || mine !== attempt) return;
    const text = errorText(error);
    if (!openedBefore && isTokenRejection(text))
      return stopWith(`Gotify rejected the stream handshake: ${text}`);
    scheduleRetry(`stream connect failed: ${text}`);
  }

  function connect() {
    if (stopped) return;
    cancelRetry();
    const mine = ++attempt;
    options.onState('connecting');
    if (stopped || mine !== attempt) return; // closed or restarted from the report
    connector(url, headers).then(
      (opening) => opened(mine, opening),
      (error: unknown) => failed(mine, error),
    );
  }

  connect();

  return {
    close() {
      stopped = true;
      cancelRetry();
      tearDown();
    },
    reconnectNow() {
      stopped = false;
      failures = 0;
      cancelRetry();
      tearDown();
      connect();
    },
  };
}
