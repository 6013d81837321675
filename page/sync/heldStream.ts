// A stream opened before the connect that uses it is ready: what it reports waits, in order,
// until the connect takes it, so the socket's handshake runs beside the first load.
import type { ClientOptions } from '../client/client';
import type { GotifyStream, StreamOptions, StreamState } from '../client/stream';
import type { Message } from '../client/types';

export type StreamHandlers = Pick<StreamOptions, 'onMessage' | 'onState'>;

export interface HeldStream {
  readonly handle: GotifyStream;
  /** The stream's last report was "open". */
  isOpen(): boolean;
  /** What it reported so far goes to `handlers`, in order; from now on each report goes at once. */
  release(handlers: StreamHandlers): void;
}

type Report = { message: Message } | { state: StreamState; detail?: string };

export function openHeldStream(
  openStream: (options: StreamOptions) => GotifyStream,
  target: ClientOptions,
): HeldStream {
  const reports: Report[] = [];
  let handlers: StreamHandlers | null = null;
  let open = false;
  const handle = openStream({
    ...target,
    onMessage(message) {
      if (handlers) handlers.onMessage(message);
      else reports.push({ message });
    },
    onState(state, detail) {
      open = state === 'open';
      if (handlers) handlers.onState(state, detail);
      else reports.push({ state, detail });
    },
  });
  return {
    handle,
    isOpen: () => open,
    release(taking) {
      handlers = taking;
      for (const report of reports.splice(0)) {
        if ('message' in report) taking.onMessage(report.message);
        else taking.onState(report.state, report.detail);
      }
    },
  };
}
