// What the parts of one running controller share: its dependencies, the state and the working
// values that change without redrawing.
import type { Application, Message } from '../client/types';
import type { GotifyStream } from '../client/stream';
import type { MessageStore } from '../store/messageStore';
import type { MainAppDeps } from './deps';
import type { StateCell, StatePatch } from './stateCell';
import type { MainAppState } from './state';

/** One stream and whether it is still the current one: reports of a replaced stream are dropped. */
export interface StreamSlot {
  handle: GotifyStream;
  guard: { current: boolean };
}

export interface WorkingValues {
  /** False once the controller stopped: nothing that finishes later changes anything. */
  alive: boolean;
  /** Ids received over REST since the last connect: a stream copy of one never notifies. */
  restSeenIds: Set<number>;
  /** Ids the stream delivered since the last connect. */
  streamSeenIds: Set<number>;
  /** Ids a wake or network resync fetched during a stream gap, not yet notified. */
  revivedGapIds: Set<number>;
  /** Ids deleted from this server: a list it sent before the delete must not revive them. */
  deletedIds: Set<number>;
  /** The highest id received from the server since the last connect. */
  highestSeenId: number;
  /** Where the open gap starts: everything above it is caught up once the stream is back. */
  gapFromId: number;
  /** A gap is open: its catch-up has not succeeded yet. */
  gapOpen: boolean;
  /** Counts the stream's losses: a catch-up that overlapped one leaves the gap open. */
  gapEpoch: number;
  /** Ids notified (or held back by a gate) on this server during this run. */
  toldIds: Set<number>;
  /** The highest id the database held at the last connect. */
  storedHighWater: number;
  /**
   * The highest id the database held when it opened, before any prune of the run (null: not open
   * yet); what came while the program was not running lies above it.
   */
  storedHighAtOpen: number | null;
  /** Counts the times the stored data was forgotten: work begun before one changes nothing. */
  dataEpoch: number;
  /** A connect of this run read the database and looked for what came while the program was off. */
  storeHoleSought: boolean;
  /** The server the stored messages and markers belong to (null: none known). */
  dataServer: string | null;
  /** The server the local-state file names. */
  recordedServer: string | null;
  /** The database still holds the rows of the server before `dataServer`. */
  rowsOfOtherServer: boolean;
  windowFocused: boolean;
  /** A focus change arrived, so the first focus query's answer is stale. */
  focusReported: boolean;
  stream: StreamSlot | null;
  streamOpen: boolean;
  /** The stream's last report was "connecting": an attempt is under way. */
  streamConnecting: boolean;
  /** The stream stopped because the server refused the token. */
  streamTokenRefused: boolean;
  streamDownSince: number | null;
  messageStore: MessageStore | null;
  applicationsById: Map<number, Application>;
  backfillRunning: boolean;
  lastBackfillAt: number;
  /** Counts connects: an older one that finishes late changes nothing. */
  connectAttempt: number;
  /** Messages the stream inserted while a connect runs; the connect keeps them. */
  liveArrivals: Message[] | null;
  /** The normalised address of the latest connect's server; null when unconfigured. */
  serverKey: string | null;
  /** The host last given to the image caches (undefined: none given yet). */
  trustedHost: string | null | undefined;
  settingsLoadedOk: boolean;
  localStateLoaded: boolean;
  /** Both start-up loads succeeded. */
  startupDone: boolean;
  /** Ids deleted on the server whose database rows are still to go. */
  staleRowIds: Set<number>;
}

/** Forgets what was received from the server: its ids count as never seen again. */
export function forgetSeenIds(work: WorkingValues): void {
  work.restSeenIds = new Set();
  work.streamSeenIds = new Set();
  work.revivedGapIds = new Set();
  work.highestSeenId = 0;
}

export interface Context<Filter> {
  deps: MainAppDeps;
  work: WorkingValues;
  get(): MainAppState<Filter>;
  set(patch: StatePatch<MainAppState<Filter>>): void;
  /** Runs at stop. */
  onStop(dispose: () => void): void;
  /** Settles once the stored settings are loaded; never, while they are not. */
  settingsReady: Promise<void>;
  markSettingsReady(): void;
}

function createWorkingValues(): WorkingValues {
  return {
    alive: true,
    restSeenIds: new Set(),
    streamSeenIds: new Set(),
    revivedGapIds: new Set(),
    deletedIds: new Set(),
    highestSeenId: 0,
    gapFromId: 0,
    gapOpen: false,
    gapEpoch: 0,
    toldIds: new Set(),
    storedHighWater: 0,
    storedHighAtOpen: null,
    dataEpoch: 0,
    storeHoleSought: false,
    dataServer: null,
    recordedServer: null,
    rowsOfOtherServer: false,
    windowFocused: true,
    focusReported: false,
    stream: null,
    streamOpen: false,
    streamConnecting: false,
    streamTokenRefused: false,
    streamDownSince: null,
    messageStore: null,
    applicationsById: new Map(),
    backfillRunning: false,
    lastBackfillAt: -Infinity,
    connectAttempt: 0,
    liveArrivals: null,
    serverKey: null,
    trustedHost: undefined,
    settingsLoadedOk: false,
    localStateLoaded: false,
    startupDone: false,
    staleRowIds: new Set(),
  };
}

export function createContext<Filter>(
  deps: MainAppDeps,
  cell: StateCell<MainAppState<Filter>>,
): { context: Context<Filter>; stop(): void } {
  const work = createWorkingValues();
  const disposers: Array<() => void> = [];
  let markSettingsReady!: () => void;
  const settingsReady = new Promise<void>((resolve) => {
    markSettingsReady = resolve;
  });
  const context: Context<Filter> = {
    deps,
    work,
    get: cell.get,
    set(patch) {
      if (work.alive) cell.set(patch);
    },
    onStop(dispose) {
      disposers.push(dispose);
    },
    settingsReady,
    markSettingsReady,
  };
  return {
    context,
    stop() {
      work.alive = false;
      for (const dispose of disposers.splice(0)) dispose();
    },
  };
}
