// Page-side interface of the host framework. Every call goes through the host bridge that the
// framework injects into the page as `window.__framework`; tests install a fake with `setHost`.

export type UnlistenFn = () => void;

export interface HostEvent<T> {
  event: string;
  payload: T;
}

export interface Host {
  readonly label: string;
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<UnlistenFn>;
}

declare global {
  interface Window {
    __framework?: Host;
  }
}

let override: Host | null = null;

/** Replaces the host, for tests; `null` goes back to the injected one. */
export function setHost(host: Host | null): void {
  override = host;
}

function host(): Host {
  const h = override ?? window.__framework;
  if (!h) throw new Error('host bridge unavailable');
  return h;
}

const hostWaitMs = 5000;

// A document can come up before the host's runtime was put into it (a renderer that takes two
// windows at once after a crash); the host then loads it again. Until that happens, or the wait
// ends, calls wait instead of failing noisily.
function whenHost(): Promise<Host> {
  const deadline = Date.now() + hostWaitMs;
  return new Promise((resolve, reject) => {
    const look = () => {
      const h = override ?? window.__framework;
      if (h) resolve(h);
      else if (Date.now() > deadline) reject(new Error('host bridge unavailable'));
      else setTimeout(look, 20);
    };
    look();
  });
}

/** The label of the window this page runs in ("main", "toast"). */
export function currentLabel(): string {
  return host().label;
}

export function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const call = (target: Host) => {
    try {
      return target.invoke(command, args) as Promise<T>;
    } catch (error) {
      return Promise.reject(error instanceof Error ? error.message : String(error));
    }
  };
  const h = override ?? window.__framework;
  if (h) return call(h);
  return whenHost().then(call, (error: Error) => Promise.reject(error.message));
}

export async function listen<T>(
  event: string,
  handler: (event: HostEvent<T>) => void,
): Promise<UnlistenFn> {
  const h = override ?? window.__framework ?? (await whenHost());
  return h.listen(event, (payload) => handler({ event, payload: payload as T }));
}

/** Sends an event to every window. */
export function emit(event: string, payload?: unknown): Promise<void> {
  return invoke<void>('event|emit', { event, payload: payload ?? null });
}

/** Sends an event to the window with the given label only. */
export function emitTo(target: string, event: string, payload?: unknown): Promise<void> {
  return invoke<void>('event|emit_to', { target, event, payload: payload ?? null });
}
