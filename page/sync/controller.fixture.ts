// For tests: the controller wired to fakes of everything it touches. A fake Gotify server answers
// the real client's requests, the stream is a puppet, the stores live in memory, and one recording
// host logs every command and broadcast in order and can make any of them fail or hang.
import type { FetchInit, FetchResponse } from '@framework/http';
import { createGotifyClient } from '../client/client';
import { normalizeBaseUrl } from '../client/baseUrl';
import { respond } from '../client/response.fixture';
import type { GotifyStream, StreamOptions, StreamState } from '../client/stream';
import type { Application, Message, MessagePage } from '../client/types';
import { emptyLocalState, type LocalState } from '../store/localState';
import type { MessageStore } from '../store/messageStore';
import { oldestKeptDate, type RetentionPolicy } from '../store/retention';
import { createSerialQueue } from '../store/serialQueue';
import type { Settings } from '../store/settings';
import { layerSettings } from '../store/settingsLayers';
import type { MainAppDeps, TrayEventHandlers } from './deps';
import { beginEarlyStart, loadingAfter, type EarlyStart } from './earlyStart';
import { createMainApp, type MainAppController } from './mainApp';
import type { MainAppState } from './state';

export const serverUrl = 'https://gotify.lan';
export const configured: Settings = {
  gotifyUrl: serverUrl,
  clientToken: 'C-token',
  notificationsPaused: false,
};

/** Fake timers from a fixed moment and a silent console, for each test of the file. */
export function useControllerClock(): void {
  beforeEach(() => {
    vi.useFakeTimers({ now: new Date('2024-05-01T10:00:00Z') });
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });
}

export const ids = (list: readonly Message[]): number[] => list.map((m) => m.id);

/** The streams not closed: every connect opens one, and one that fails closes it. */
export const openStreams = (rig: Rig): FakeStream[] => rig.streams.filter((s) => !s.closed);

/** Lets queued promise callbacks run, timers untouched. */
export async function flush(rounds = 60): Promise<void> {
  for (let i = 0; i < rounds; i += 1) await Promise.resolve();
}

/** A gate that holds calls until opened. */
function gate() {
  let open!: () => void;
  const opened = new Promise<void>((resolve) => (open = resolve));
  return { opened, open };
}

// ---- the recording host -------------------------------------------------------------------

type Behaviour = { fail: unknown } | { hang: true };

export class RecordingHost {
  /** "name {args}" for commands, "emit name payload" for broadcasts, in call order. */
  readonly log: string[] = [];
  private readonly behaviours = new Map<string, Behaviour>();
  private readonly listeners = new Map<string, Set<(payload: unknown) => void>>();

  fail(name: string, error: unknown = 'host error'): void {
    this.behaviours.set(name, { fail: error });
  }

  hang(name: string): void {
    this.behaviours.set(name, { hang: true });
  }

  heal(name: string): void {
    this.behaviours.delete(name);
  }

  private answer(name: string, entry: string): Promise<undefined> {
    this.log.push(entry);
    const behaviour = this.behaviours.get(name);
    if (!behaviour) return Promise.resolve(undefined);
    if ('hang' in behaviour) return new Promise(() => undefined);
    return Promise.reject(behaviour.fail);
  }

  readonly invoke = (command: string, args: Record<string, unknown> = {}) =>
    this.answer(command, `${command} ${JSON.stringify(args)}`);

  readonly emit = (event: string, payload: unknown) =>
    this.answer(event, `emit ${event} ${JSON.stringify(payload)}`).then(() => undefined);

  readonly listen = async (event: string, handler: (payload: unknown) => void) => {
    const set = this.listeners.get(event) ?? new Set();
    set.add(handler);
    this.listeners.set(event, set);
    return () => void set.delete(handler);
  };

  fire(event: string, payload: unknown): void {
    for (const handler of [...(this.listeners.get(event) ?? [])]) handler(payload);
  }

  listenerCount(event: string): number {
    return this.listeners.get(event)?.size ?? 0;
  }

  /** The log entries that start with one of the prefixes. */
  entries(...prefixes: string[]): string[] {
    return this.log.filter((entry) => prefixes.some((p) => entry.startsWith(p)));
  }
}

// ---- the fake Gotify server ------------------------------------------------------------------

const jsonAnswer = (status: number, body: unknown): FetchResponse =>
  respond(status, typeof body === 'string' ? body : JSON.stringify(body));

export class FakeServer {
  /** Newest first, as the server lists them. */
  messages: Message[] = [];
  applications: Application[] = [
    { id: 1, name: 'Backup', description: '', image: 'image/backup.png' },
    { id: 2, name: 'Monitor', description: '', image: '' },
  ];
  /** "GET /path?query" and "DELETE /path" of every request. */
  readonly requests: string[] = [];
  down = false;
  /** Every request is answered with this status (null: served). */
  refuseWith: number | null = null;
  /** The server's own cap on a page, below the client's limit. */
  pageCap = Infinity;
  /** Every request is answered 200 with an HTML page, as a captive portal does. */
  portalPage = false;
  /** Changes each message page before it is sent, as a broken server might. */
  tamperPage: ((page: MessagePage, since: number) => MessagePage) | null = null;
  readonly deleteStatus = new Map<number, number>();
  private nextId = 1;
  private readonly held = new Map<string, ReturnType<typeof gate>>();
  private heldListAnswers: ReturnType<typeof gate> | null = null;

  constructor(private readonly now: () => number) {}

  /** A message as the server would store it, newest first. */
  post(fields: Partial<Message> = {}): Message {
    const id = fields.id ?? this.nextId;
    this.nextId = Math.max(this.nextId, id) + 1;
    const message: Message = {
      id,
      appid: 1,
      title: `Message ${id}`,
      message: `Body ${id}`,
      priority: 5,
      date: new Date(this.now()).toISOString(),
      ...fields,
    };
    this.messages = [message, ...this.messages].sort((a, b) => b.id - a.id);
    return message;
  }

  postMany(count: number): Message[] {
    return Array.from({ length: count }, () => this.post());
  }

  /** Message lists are answered as the server stands now, but arrive only once released. */
  holdListAnswers(): () => void {
    const held = gate();
    this.heldListAnswers = held;
    return () => {
      this.heldListAnswers = null;
      held.open();
    };
  }

  /** Requests (to one host, or to any) wait until the returned function is called. */
  hold(host = '*'): () => void {
    const held = gate();
    this.held.set(host, held);
    return () => {
      this.held.delete(host);
      held.open();
    };
  }

  private async answer(url: string, init: FetchInit): Promise<FetchResponse> {
    const late = new URL(url).pathname === '/message' ? this.heldListAnswers : null;
    const answer = await this.answerNow(url, init);
    if (late) await late.opened;
    return answer;
  }

  private async answerNow(url: string, init: FetchInit): Promise<FetchResponse> {
    const { host, pathname, searchParams } = new URL(url);
    const query = searchParams.toString();
    this.requests.push(`${init.method} ${pathname}${query ? `?${query}` : ''}`);
    const held = this.held.get(host) ?? this.held.get('*');
    if (held) await held.opened;
    if (this.down) throw 'error sending request: Connection refused';
    if (this.refuseWith !== null) return jsonAnswer(this.refuseWith, { error: 'refused' });
    if (this.portalPage) return respond(200, '<html><body>Sign in to the network</body></html>');
    if (pathname === '/version') return jsonAnswer(200, { version: '2.5.0' });
    if (pathname === '/application') return jsonAnswer(200, this.applications);
    if (pathname === '/message') {
      const limit = Math.min(Number(searchParams.get('limit')), this.pageCap);
      const since = Number(searchParams.get('since') ?? 0);
      const below = this.messages.filter((m) => since === 0 || m.id < since);
      const page = below.slice(0, limit);
      const last = page[page.length - 1];
      const more = below.length > page.length;
      const answer: MessagePage = {
        messages: page,
        paging: {
          size: page.length,
          since: last?.id ?? 0,
          limit,
          ...(more ? { next: `${serverUrl}/message?limit=${limit}&since=${last.id}` } : {}),
        },
      };
      return jsonAnswer(200, this.tamperPage ? this.tamperPage(answer, since) : answer);
    }
    const removal = /^\/message\/(\d+)$/.exec(pathname);
    if (init.method === 'DELETE' && removal) {
      const id = Number(removal[1]);
      const status = this.deleteStatus.get(id) ?? 200;
      if (status === 200) this.messages = this.messages.filter((m) => m.id !== id);
      return jsonAnswer(status, '');
    }
    return jsonAnswer(404, { error: 'Not Found' });
  }

  readonly http = (url: string, init: FetchInit) => this.answer(url, init);
}

// ---- the stream puppet -----------------------------------------------------------------------

export class FakeStream implements GotifyStream {
  closed = false;
  reconnects = 0;
  readonly url: string;

  constructor(private readonly options: StreamOptions) {
    this.url = normalizeBaseUrl(options.baseUrl);
    this.report('connecting');
  }

  private report(state: StreamState, detail?: string) {
    if (!this.closed) this.options.onState(state, detail);
  }

  open(): void {
    this.report('open');
  }

  /** The connection went away; the stream will retry on its own. */
  drop(): void {
    this.report('closed', 'stream closed (code 1006)');
  }

  retrying(): void {
    this.report('connecting');
  }

  rejectToken(detail?: string): void {
    this.report('auth-error', detail);
  }

  frame(message: Message): void {
    if (!this.closed) this.options.onMessage(message);
  }

  close(): void {
    this.closed = true;
  }

  reconnectNow(): void {
    this.reconnects += 1;
    this.closed = false;
    this.report('connecting');
  }
}

// ---- stores ----------------------------------------------------------------------------------

export class FakeSettings {
  stored: Settings;
  loadFailure: unknown = null;
  tokenFailureValue: unknown = null;
  /** The next update (or replace) fails with this. */
  updateFailure: unknown = null;
  readonly saves: Array<Partial<Settings>> = [];
  private readonly queue = createSerialQueue();

  /** Every write is logged as "save {partial}" (or "save failed") into `log`. */
  constructor(
    stored: Partial<Settings>,
    private readonly log: string[],
  ) {
    this.stored = layerSettings(stored);
  }

  private write(
    change: (now: Settings) => Partial<Settings>,
    build: (now: Settings, partial: Partial<Settings>) => Settings,
  ): Promise<Settings> {
    return this.queue(async () => {
      await Promise.resolve();
      if (this.updateFailure !== null) {
        const failure = this.updateFailure;
        this.updateFailure = null;
        this.log.push('save failed');
        throw failure;
      }
      const partial = change(this.stored);
      this.saves.push(partial);
      this.log.push(`save ${JSON.stringify(partial)}`);
      this.stored = build(this.stored, partial);
      return this.stored;
    });
  }

  readonly port = {
    loadSettings: () =>
      this.queue(async () => {
        if (this.loadFailure !== null) throw this.loadFailure;
        return this.stored;
      }),
    updateSettings: (partial: Partial<Settings>) => this.write(() => partial, layerSettings),
    modifySettings: (change: (current: Settings) => Partial<Settings>) =>
      this.write(change, layerSettings),
    replaceSettings: (settings: Partial<Settings>) =>
      this.write(
        () => settings,
        (_, replacing) => layerSettings(replacing),
      ),
    tokenFailure: () => this.tokenFailureValue,
  };
}

export class FakeLocalState {
  stored: LocalState;
  loadFailure: unknown = null;
  saveFailure: unknown = null;
  readonly saved: LocalState[] = [];
  staleRowIds: number[] = [];
  dataServer: string | null = null;

  constructor(stored: LocalState = emptyLocalState) {
    this.stored = stored;
  }

  readonly port = {
    loadLocalState: async () => {
      if (this.loadFailure !== null) throw this.loadFailure;
      return this.stored;
    },
    saveLocalState: async (state: LocalState) => {
      if (this.saveFailure !== null) throw this.saveFailure;
      this.saved.push(state);
      this.stored = state;
    },
    resetLocalState: async () => {
      this.stored = emptyLocalState;
      this.saved.push(emptyLocalState);
      return emptyLocalState;
    },
    loadStaleRowIds: async () => [...this.staleRowIds],
    saveStaleRowIds: async (ids: readonly number[]) => {
      this.staleRowIds = [...ids];
    },
    loadDataServer: async () => this.dataServer,
    saveDataServer: async (server: string) => {
      this.dataServer = server;
    },
  };
}

type StoreOperation = keyof MessageStore;

export class FakeDatabase implements MessageStore {
  readonly rows = new Map<number, Message>();
  readonly failing = new Set<StoreOperation>();
  readonly prunes: RetentionPolicy[] = [];
  /** "operation [ids]" of every insert and delete, at the moment it is asked for. */
  readonly writes: string[] = [];
  /** Once statements were held, they run one after another, as on the real database's thread. */
  private queue: Promise<unknown> | null = null;

  /** Statements asked for from now on wait, in order, until the returned function is called. */
  holdStatements(): () => void {
    const held = gate();
    this.queue = (this.queue ?? Promise.resolve()).then(() => held.opened);
    return held.open;
  }

  private run<T>(operation: StoreOperation, body: () => T): Promise<T> {
    const step = () => {
      if (this.failing.has(operation)) throw new Error(`${operation} failed`);
      return body();
    };
    if (this.queue === null) return (async () => step())();
    const next = this.queue.then(step);
    this.queue = next.catch(() => undefined);
    return next;
  }

  ids(): number[] {
    return [...this.rows.keys()].sort((a, b) => b - a);
  }

  insertMessages(messages: readonly Message[]) {
    this.writes.push(`insert ${JSON.stringify(ids(messages))}`);
    return this.run('insertMessages', () => {
      for (const m of messages) if (!this.rows.has(m.id)) this.rows.set(m.id, m);
    });
  }

  loadRecent(limit: number) {
    return this.run('loadRecent', () =>
      this.ids()
        .slice(0, limit)
        .map((id) => this.rows.get(id)!),
    );
  }

  loadOlder(beforeId: number, limit: number) {
    return this.run('loadOlder', () =>
      this.ids()
        .filter((id) => id < beforeId)
        .slice(0, limit)
        .map((id) => this.rows.get(id)!),
    );
  }

  deleteMessages(deleted: readonly number[]) {
    this.writes.push(`delete ${JSON.stringify(deleted)}`);
    return this.run('deleteMessages', () => {
      for (const id of deleted) this.rows.delete(id);
    });
  }

  clearMessages() {
    this.writes.push('clear');
    return this.run('clearMessages', () => this.rows.clear());
  }

  storedDates(asked: readonly number[]) {
    return this.run('storedDates', () => {
      const found = asked.flatMap((id): Array<[number, string]> => {
        const row = this.rows.get(id);
        return row ? [[id, row.date]] : [];
      });
      return new Map(found);
    });
  }

  pruneByPolicy(policy: RetentionPolicy) {
    return this.run('pruneByPolicy', () => {
      this.prunes.push(policy);
      const dropped =
        policy.mode === 'count'
          ? this.ids().slice(policy.max)
          : policy.mode === 'days'
            ? this.ids().filter(
                (id) =>
                  Date.parse(this.rows.get(id)!.date) < oldestKeptDate(policy.days, Date.now()),
              )
            : [];
      dropped.forEach((id) => this.rows.delete(id));
      return { deleted: dropped.length };
    });
  }

  countMessages() {
    return this.run('countMessages', () => this.rows.size);
  }

  oldestMessageDate() {
    return this.run('oldestMessageDate', () => {
      const all = this.ids();
      return all.length ? this.rows.get(all[all.length - 1])!.date : null;
    });
  }
}

// ---- the rig ---------------------------------------------------------------------------------

export interface RigOptions {
  stored?: Partial<Settings>;
  localState?: LocalState;
  focused?: boolean;
  /** The answer to the first focus query, when it is not the `focused` of the moment. */
  focusAnswer?: Promise<boolean>;
  /** The database opens only when the test says so. */
  holdDatabase?: boolean;
  databaseFailure?: unknown;
  /**
   * The page loads the settings and opens the stream before the controller starts, as the main
   * window's entry does; `before` runs before that.
   */
  early?: boolean;
  /** Called with the test's fakes before the controller starts. */
  before?(rig: Rig): void;
  /** The tray bridge; without one the handlers are only kept in `rig.tray`. */
  subscribeTrayEvents?: MainAppDeps['subscribeTrayEvents'];
}

export interface Rig {
  app: MainAppController<string>;
  host: RecordingHost;
  /** The server at the configured address; it also answers every address without its own. */
  server: FakeServer;
  /** Another server, at its own host (e.g. "other.lan"). */
  addServer(host: string): FakeServer;
  streams: FakeStream[];
  stream(): FakeStream;
  settings: FakeSettings;
  localState: FakeLocalState;
  db: FakeDatabase;
  openDatabase(): void;
  notified: Message[];
  /** The next notifications fail with this (null: they succeed). */
  notifyFailure: unknown;
  confirms: string[];
  alerts: string[];
  confirmAnswer: boolean;
  focused: boolean;
  setFocus(focused: boolean): void;
  becomeVisible(): void;
  comeOnline(): void;
  leavePage(): void;
  tray: TrayEventHandlers;
  trustedHosts: Array<string | null>;
  warmed: string[];
  themes: Array<string | undefined>;
  state(): MainAppState<string>;
  stop(): void;
}

/** The controller started against fresh fakes, with the start-up loads already through. */
export async function startRig(options: RigOptions = {}): Promise<Rig> {
  const host = new RecordingHost();
  const server = new FakeServer(() => Date.now());
  const streams: FakeStream[] = [];
  const db = new FakeDatabase();
  const dbGate = gate();
  const focusHandlers = new Set<(focused: boolean) => void>();
  const visible = new Set<() => void>();
  const online = new Set<() => void>();
  const leave = new Set<() => void>();
  const servers = new Map<string, FakeServer>();
  const serverFor = (url: string) => servers.get(new URL(url).host) ?? server;

  const rig = {
    host,
    server,
    addServer(at: string) {
      const added = new FakeServer(() => Date.now());
      servers.set(at, added);
      return added;
    },
    streams,
    stream: () => streams[streams.length - 1],
    settings: new FakeSettings(options.stored ?? configured, host.log),
    localState: new FakeLocalState(options.localState),
    db,
    openDatabase: dbGate.open,
    notified: [],
    notifyFailure: null,
    confirms: [],
    alerts: [],
    confirmAnswer: true,
    focused: options.focused ?? false,
    setFocus(focused: boolean) {
      rig.focused = focused;
      for (const handler of focusHandlers) handler(focused);
    },
    becomeVisible: () => visible.forEach((run) => run()),
    comeOnline: () => online.forEach((run) => run()),
    leavePage: () => leave.forEach((run) => run()),
    tray: undefined as unknown as TrayEventHandlers,
    trustedHosts: [],
    warmed: [],
    themes: [],
  } as Omit<Rig, 'app' | 'state' | 'stop'> as Rig;

  let early: EarlyStart | null = null;
  const deps: MainAppDeps = {
    now: () => Date.now(),
    monotonicNow: () => performance.now(),
    timers: {
      setTimeout: (run, ms) => setTimeout(run, ms),
      clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
      setInterval: (run, ms) => setInterval(run, ms),
      clearInterval: (handle) => clearInterval(handle as ReturnType<typeof setInterval>),
    },
    createClient: (o) => createGotifyClient(o, (url, init) => serverFor(url).http(url, init)),
    openStream: (o) => {
      const stream = new FakeStream(o);
      streams.push(stream);
      return stream;
    },
    takeEarlyStream: (target) => early?.takeStream(target) ?? null,
    settings: {
      ...rig.settings.port,
      loadSettings: () => loadSettings(),
    },
    localState: rig.localState.port,
    openMessageStore: async () => {
      if (options.holdDatabase) await dbGate.opened;
      if (options.databaseFailure !== undefined) throw options.databaseFailure;
      return db;
    },
    invoke: host.invoke,
    listen: host.listen,
    emit: host.emit,
    focus: {
      isFocused: async () => options.focusAnswer ?? rig.focused,
      onFocusChanged: async (handler) => {
        focusHandlers.add(handler);
        return () => focusHandlers.delete(handler);
      },
    },
    page: {
      onVisible: (run) => (visible.add(run), () => visible.delete(run)),
      onOnline: (run) => (online.add(run), () => online.delete(run)),
      onLeave: (run) => (leave.add(run), () => leave.delete(run)),
    },
    confirm: (text) => {
      rig.confirms.push(text);
      return rig.confirmAnswer;
    },
    alert: (text) => void rig.alerts.push(text),
    notifyMessage: async (message) => {
      host.log.push(`notify ${message.id}`);
      if (rig.notifyFailure !== null) throw rig.notifyFailure;
      rig.notified.push(message);
    },
    setTrustedHost: (trusted) => void rig.trustedHosts.push(trusted),
    warmIcon: (url) => void rig.warmed.push(url),
    subscribeTrayEvents: async (handlers) => {
      rig.tray = handlers;
      return options.subscribeTrayEvents ? options.subscribeTrayEvents(handlers) : () => undefined;
    },
    applyTheme: (preference) => void rig.themes.push(preference),
    backup: {
      exportText: (settings) =>
        JSON.stringify({ settings: { ...settings, clientToken: undefined } }),
      importedSettings: (current, text) => {
        const parsed: unknown = JSON.parse(text);
        if (typeof parsed !== 'object' || parsed === null)
          throw new Error('Backup file is not a settings backup.');
        const settings = layerSettings(
          current,
          (parsed as { settings: Partial<Settings> }).settings,
          { clientToken: current.clientToken },
        );
        return {
          settings,
          newServer: settings.gotifyUrl === current.gotifyUrl ? null : settings.gotifyUrl,
        };
      },
    },
  };

  options.before?.(rig);
  if (options.early)
    early = beginEarlyStart({
      loadSettings: rig.settings.port.loadSettings,
      openStream: deps.openStream,
    });
  const loadSettings = loadingAfter(early, rig.settings.port.loadSettings);
  const app = createMainApp(deps, 'no filter');
  rig.app = app;
  rig.state = app.getState;
  rig.stop = app.start();
  await flush();
  return rig;
}

/** Starts the rig connected, with the stream open. */
export async function connectedRig(options: RigOptions = {}): Promise<Rig> {
  const rig = await startRig(options);
  rig.stream().open();
  await flush();
  return rig;
}
