// One running controller: its parts wired together, its subscriptions and timers, its actions.
import { logWarn } from '../shared/log';
import { createCatchUps } from './catchUps';
import { createConnection } from './connection';
import { pauseStateOf, type PauseState } from '../notify/notificationGate';
import { pauseClockTickMs, wakeCheckIntervalMs, wakeLateThresholdMs } from './constants';
import { createContext } from './context';
import { createDatabase } from './database';
import { createDeletes, type DeleteActions } from './deletes';
import { createDelivery } from './delivery';
import type { MainAppDeps, Unsubscribe } from './deps';
import { createIntake } from './intake';
import { createMarkers, type MarkerActions } from './markers';
import { createOwnership } from './ownership';
import { createSettingsActions, type SettingsActions } from './settingsActions';
import type { StateCell } from './stateCell';
import type { MainAppState } from './state';
import { createStartup } from './startup';
import { createTrayBadge } from './trayBadge';
import { createHostSync } from './traySync';

export interface MainAppActions<Filter> extends MarkerActions, DeleteActions, SettingsActions {
  refreshConnection(): Promise<void>;
  /** The tray's "Reconnect". */
  reconnectStream(): void;
  loadOlderMessages(): Promise<void>;
  openSettings(): void;
  closeSettings(): void;
  setFilter(filter: Filter): void;
  /** The failure banner's "Dismiss". */
  dismissDeliveryFailure(): void;
  /** Sends a pending delete first, then quits. */
  onQuit(): Promise<void>;
}

export interface Runtime<Filter> {
  actions: MainAppActions<Filter>;
  start(): void;
  stop(): void;
}

/** An action started by an event runs on its own; its failure shows nothing. */
const begin = (action: Promise<unknown>) => void action.catch(() => undefined);

export function createRuntime<F>(deps: MainAppDeps, cell: StateCell<MainAppState<F>>): Runtime<F> {
  const { context: ctx, stop } = createContext(deps, cell);
  const { work } = ctx;
  const host = createHostSync(deps);
  const markers = createMarkers(ctx);
  const database = createDatabase(ctx, markers);
  const delivery = createDelivery(ctx, markers);
  const deletes = createDeletes(ctx, { database, markers });
  const intake = createIntake(ctx, { markers, database });
  const catchUps = createCatchUps(ctx, { intake, delivery });
  const ownership = createOwnership(ctx, { database, markers, delivery, catchUps, deletes });
  const connection = createConnection(ctx, {
    markers,
    database,
    delivery,
    intake,
    catchUps,
    ownership,
    server: { onServerChanged: deletes.cancelForServerChange },
  });
  const settingsActions = createSettingsActions(ctx, { connection, database, host });
  const startup = createStartup(ctx, { connection, host, markers });

  function keep(subscription: Promise<Unsubscribe>) {
    subscription.then(
      (remove) => (work.alive ? ctx.onStop(remove) : remove()),
      () => undefined, // a subscription that failed leaves its events unheard
    );
  }

  // Periodic work of one period runs on one timer: each timer of its own would wake an idle page
  // (and its renderer) once more. What a tick runs also runs once at once, so that the engine
  // compiles it while the page starts rather than at the first tick on an idle page, where
  // compiling has it unpack the script's text again and then wake every 2 s until it has packed
  // it away.
  const periodic = new Map<number, (() => void)[]>();
  function every(ms: number, run: () => void) {
    const runs = periodic.get(ms);
    if (runs) {
      runs.push(run);
      run();
      return;
    }
    const shared = [run];
    periodic.set(ms, shared);
    const tick = () => {
      for (const each of shared) each();
    };
    tick();
    const handle = deps.timers.setInterval(tick, ms);
    ctx.onStop(() => deps.timers.clearInterval(handle));
  }

  function reconnectStream() {
    if (work.startupDone) connection.reconnectStream();
    else void startup.refreshConnection();
  }

  function followFocus() {
    deps.focus.isFocused().then(
      (focused) => {
        if (!work.alive || work.focusReported) return;
        work.windowFocused = focused;
        if (focused) markers.markLoadedRead();
      },
      () => undefined, // unanswered: the window counts as focused until it reports a change
    );
    keep(
      deps.focus.onFocusChanged((focused) => {
        if (!work.alive) return;
        work.focusReported = true;
        work.windowFocused = focused;
        if (!focused) return;
        markers.markLoadedRead();
        void connection.requestResync();
      }),
    );
  }

  // Wall-clock time: a monotonic clock stands still while the machine sleeps, so a tick after a
  // suspend would not read as late.
  function watchWake() {
    let previous = deps.now();
    every(wakeCheckIntervalMs, () => {
      const now = deps.now();
      const lateness = now - previous - wakeCheckIntervalMs;
      previous = now;
      if (lateness > wakeLateThresholdMs) connection.reviveNow();
    });
  }

  // The tray badge and the theme follow the state: sent at start and on every change.
  function watchState() {
    const badge = createTrayBadge(
      (count) => void deps.invoke('update_tray_badge', { count }).catch(() => undefined),
      { now: deps.monotonicNow, timers: deps.timers },
    );
    ctx.onStop(badge.stop);
    let theme: string | undefined | null = null;
    const follow = () => {
      const { unreadCount, settings } = cell.get();
      badge.show(unreadCount);
      if (settings.themePreference !== theme) {
        theme = settings.themePreference;
        deps.applyTheme(settings.themePreference);
      }
    };
    follow();
    ctx.onStop(cell.subscribe(() => work.alive && follow()));
  }

  function start() {
    watchState();
    void startup.load();
    void database.open(connection.storeOpened);
    keep(
      deps.subscribeTrayEvents({
        onOpen: () => ctx.set({ settingsOpen: false }),
        onTogglePause: () => begin(settingsActions.togglePause()),
        onToggleSound: () => begin(settingsActions.toggleSound()),
        onReconnect: reconnectStream,
        onSnooze: (ms) => begin(settingsActions.snoozeFor(ms)),
        onSnoozeUntilNineAm: () => begin(settingsActions.snoozeUntilNineAm()),
        onClearSnooze: () => begin(settingsActions.clearSnooze()),
        onSetToastMonitor: (id) => begin(settingsActions.setToastMonitor(id)),
      }),
    );
    // The host's ask to quit (a signal at logout or shutdown) goes the way of the user's Quit.
    keep(deps.listen('main:quit', () => void quit()));
    keep(
      deps.listen('main:select-message', (payload) => {
        if (!Number.isSafeInteger(payload)) return;
        ctx.set((s) => ({
          requestedSelectId: payload as number,
          selectRequestCount: s.selectRequestCount + 1,
          settingsOpen: false,
        }));
      }),
    );
    followFocus();
    ctx.onStop(deps.page.onVisible(() => void connection.requestResync()));
    ctx.onStop(deps.page.onOnline(connection.reviveNow));
    // A reload or a close: the live messages that wait for a write were listed and told already.
    ctx.onStop(deps.page.onLeave(database.sendWaitingNow));
    watchWake();
    database.startPeriodicPrune();
    every(pauseClockTickMs, tickPauseClock);
  }

  // The shown pause changes only when a snooze ends or quiet hours begin or end: the clock moves
  // on (and the window draws again) only then, so an idle program stays idle.
  function tickPauseClock() {
    const now = deps.now();
    const { settings, clockNow } = ctx.get();
    const shown = pauseStateOf(settings, new Date(clockNow));
    if (!samePause(shown, pauseStateOf(settings, new Date(now)))) ctx.set({ clockNow: now });
  }

  async function quit() {
    await Promise.all([deletes.flush(), database.writeWaiting()]);
    deps.invoke('quit_app').catch((error: unknown) => logWarn('app', 'quit failed:', error));
  }

  return {
    start,
    stop() {
      connection.closeLiveStream();
      database.sendWaitingNow();
      stop();
    },
    actions: {
      onTogglePin: markers.onTogglePin,
      onToggleDismiss: markers.onToggleDismiss,
      onSetPinnedMany: markers.onSetPinnedMany,
      onSetDismissedMany: markers.onSetDismissedMany,
      onMarkReadMany: markers.onMarkReadMany,
      onMarkAllRead: markers.onMarkAllRead,
      onDelete: deletes.onDelete,
      onDeleteMany: deletes.onDeleteMany,
      undoDelete: deletes.undoDelete,
      deleteNow: deletes.deleteNow,
      ...settingsActions,
      refreshConnection: startup.refreshConnection,
      reconnectStream,
      loadOlderMessages: database.loadOlderMessages,
      openSettings: () => ctx.set({ settingsOpen: true }),
      closeSettings: () => ctx.set({ settingsOpen: false }),
      setFilter: (filter) => ctx.set({ filter }),
      dismissDeliveryFailure: () => ctx.set({ toastFailureCount: 0 }),
      onQuit: quit,
    },
  };
}

function untilOf(pause: PauseState): number | null {
  if (pause.kind === 'snooze') return pause.until;
  if (pause.kind === 'quiet') return pause.until.getTime();
  return null;
}

function samePause(a: PauseState, b: PauseState): boolean {
  return a.kind === b.kind && untilOf(a) === untilOf(b);
}
