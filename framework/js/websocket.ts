// Page-side interface of the host's WebSocket service. The page listens to the connection's
// event before it asks the host to connect, and keeps what arrives until the first listener is
// added, so no frame is lost. Every end of a connection arrives as one Close message.
import { invoke, listen, type UnlistenFn } from './core';

export interface CloseFrame {
  code: number;
  reason: string;
}

export type Message =
  | { type: 'Text'; data: string }
  | { type: 'Binary'; data: Uint8Array }
  | { type: 'Pong'; data: Uint8Array }
  /** `data` is null when the connection ended without a close frame. */
  | { type: 'Close'; data: CloseFrame | null };

export type OutgoingMessage =
  | { type: 'Text'; data: string }
  | { type: 'Binary'; data: Uint8Array }
  | { type: 'Ping'; data?: Uint8Array };

export interface ConnectOptions {
  headers?: Record<string, string> | Array<[string, string]>;
}

type HostMessage =
  | { type: 'Text'; data: string }
  | { type: 'Binary'; data: string }
  | { type: 'Pong'; data: string }
  | { type: 'Close'; data: CloseFrame | null };

let nextId = 1;

function fromBase64(text: string): Uint8Array {
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

function toBase64(bytes: Uint8Array): string {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text);
}

function decode(message: HostMessage): Message {
  switch (message.type) {
    case 'Binary':
    case 'Pong':
      return { type: message.type, data: fromBase64(message.data) };
    default:
      return message;
  }
}

export class WebSocket {
  private readonly listeners = new Set<(message: Message) => void>();
  private readonly early: Message[] = [];
  private unlisten: UnlistenFn | null = null;

  private constructor(readonly id: number) {}

  static async connect(url: string, options: ConnectOptions = {}): Promise<WebSocket> {
    const socket = new WebSocket(nextId++);
    const headers = Array.isArray(options.headers)
      ? options.headers
      : Object.entries(options.headers ?? {});
    // The host takes calls in the order they were sent: the listener is in place before the
    // connection starts, without a round trip between the two.
    const listening = listen<HostMessage>(`websocket:${socket.id}`, ({ payload }) =>
      socket.deliver(decode(payload)),
    );
    const connecting = invoke('websocket|connect', { id: socket.id, url, headers });
    const [listened, connected] = await Promise.allSettled([listening, connecting]);
    if (listened.status === 'fulfilled') socket.unlisten = listened.value;
    // Without its listener a connection would drop every frame.
    else if (connected.status === 'fulfilled') void socket.disconnect().catch(() => undefined);
    const failed = [listened, connected].find(
      (r): r is PromiseRejectedResult => r.status === 'rejected',
    );
    if (failed) {
      socket.stopListening();
      throw failed.reason;
    }
    return socket;
  }

  /** Returns the function that removes the listener. */
  addListener(listener: (message: Message) => void): () => void {
    this.listeners.add(listener);
    for (const message of this.early.splice(0)) listener(message);
    return () => this.listeners.delete(listener);
  }

  send(message: string | OutgoingMessage): Promise<void> {
    const outgoing =
      typeof message === 'string' ? { type: 'Text' as const, data: message } : message;
    const data =
      outgoing.type === 'Text' ? outgoing.data : toBase64(outgoing.data ?? new Uint8Array());
    return invoke('websocket|send', { id: this.id, message: { type: outgoing.type, data } });
  }

  /** Closes with code 1000 and the reason "Disconnected by client". */
  disconnect(): Promise<void> {
    return invoke('websocket|disconnect', { id: this.id });
  }

  private deliver(message: Message): void {
    if (this.listeners.size === 0) this.early.push(message);
    else for (const listener of [...this.listeners]) listener(message);
    if (message.type === 'Close') this.stopListening();
  }

  private stopListening(): void {
    this.unlisten?.();
    this.unlisten = null;
  }
}
