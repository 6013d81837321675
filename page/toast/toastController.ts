// The toast window's logic: the card queue, each card's countdown and exit, the settings events
// of the main window, and the chained layout runs that size, place, show and hide the window.
// Everything it reaches outside itself is injected, so it runs under fake timers and a fake host.
import type { UnlistenFn } from '@framework/core';
import type { Monitor } from '@framework/window';
import { logWarn } from '../shared/log';
import type { Settings } from '../store/settings';
import { createSerialQueue } from '../store/serialQueue';
import type { ToastPlacement } from '../store/toastSettings';
import { isRecord } from '../shared/isRecord';
import { resolveTheme, type ThemeSources } from '../theme';
import { createCountdowns, type Clock, type CountdownView, type Timers } from './toastCountdowns';
import { toastDurationMs } from './toastDuration';
import {
  toastWindowRect,
  toastWindowSize,
  type LogicalSize,
  type PhysicalRect,
  type WorkArea,
} from './toastLayout';
import {
  monitorAnchor,
  monitorRect,
  resolveToastMonitor,
  type MonitorSource,
} from './toastMonitor';
import type { ToastPayload } from './toastPayload';
import {
  displaceWaiting,
  emptyToastQueue,
  promoteQueued,
  pushToast,
  removeToast,
  trimStack,
  type ToastQueue,
} from './toastQueue';
import { applyToastStyle } from './toastStyle';
import {
  cardHeightOf,
  initialToastWindowSettings,
  serverTrustedHost,
  toastSettingsEvents,
  toastWindowSettingsFrom,
  withSettingsEvent,
  type ToastSettingsEvent,
  type ToastWindowSettings,
} from './toastWindowSettings';

/** Time between the start of a card's exit and its removal, the length of its slot's collapse. */
export const toastExitMs = 180;
export const toastWatchdogMs = 5_000;

/** Everything the toast window asks of the host. */
export interface ToastHost extends MonitorSource {
  listen(event: string, handler: (payload: unknown) => void): Promise<UnlistenFn>;
  dismissToast(): Promise<void>;
  openMainWithMessage(messageId: number): Promise<void>;
  monitorWorkArea(anchor: { anchorX: number; anchorY: number }): Promise<WorkArea>;
  /** Size and position at once, physical pixels of the desktop. */
  setGeometry(rect: PhysicalRect): Promise<void>;
  /** Logical pixels; only when no monitor is known to place the window on. */
  setSize(size: LogicalSize): Promise<void>;
  show(): Promise<void>;
  /** Whether transparent pixels of the window show what lies behind it. */
  isComposited(): Promise<boolean>;
  onWindowThemeChanged(handler: () => void): Promise<UnlistenFn>;
  /** Read only; the toast window never writes the settings. */
  readSettings(): Promise<Settings>;
  /** The host the image cache may trust, for icons and thumbnails alike. */
  setTrustedHost(host: string | null): void;
}

export interface ToastEnvironment {
  host: ToastHost;
  clock: Clock;
  timers: Timers;
  /** Absent: the window's own theme, then the colour-scheme media query. */
  themeSources?: ThemeSources;
  /** The document root: theme attribute, style variables, backdrop. */
  root: HTMLElement;
}

export interface ToastCardView {
  payload: ToastPayload;
  leaving: boolean;
  countdown: CountdownView;
}

export interface ToastWindowView {
  cards: readonly ToastCardView[];
  placement: ToastPlacement;
  composited: boolean;
}

export interface ToastController {
  start(): void;
  dispose(): void;
  subscribe(listener: () => void): () => void;
  view(): ToastWindowView;
  dismiss(id: number): void;
  open(id: number): void;
  hover(id: number, hovered: boolean): void;
}

export function createToastController(env: ToastEnvironment): ToastController {
  const { host, clock, timers, root } = env;
  let settings: ToastWindowSettings = { ...initialToastWindowSettings };
  let queue: ToastQueue = emptyToastQueue;
  let composited = false;
  let disposed = false;
  let toastShown = false;
  const leaving = new Map<number, unknown>();
  const unlisteners: UnlistenFn[] = [];
  const listeners = new Set<() => void>();
  const layoutChain = createSerialQueue();
  const showChain = createSerialQueue();
  let watchdog: unknown = null;
  let compositing: Promise<boolean> = Promise.resolve(false);
  // Until shown, and again once hidden: a compositor may have started or stopped meanwhile.
  let windowHidden = true;
  const countdowns = createCountdowns({ clock, timers, onExpire: (id) => dismiss(id) });
  let current: ToastWindowView = buildView();

  function buildView(): ToastWindowView {
    return {
      cards: queue.stack.map((payload) => ({
        payload,
        leaving: leaving.has(payload.id),
        countdown: countdowns.view(payload.id) ?? {
          durationMs: 0,
          remainingMs: 0,
          paused: true,
        },
      })),
      placement: settings.placement,
      composited,
    };
  }

  function changed(): void {
    if (disposed) return;
    current = buildView();
    for (const listener of listeners) listener();
  }

  function syncCountdowns(): void {
    const dismiss = { mode: settings.dismissMode, customSeconds: settings.dismissSeconds };
    countdowns.sync(
      queue.stack.map((card) => ({
        id: card.id,
        durationMs: toastDurationMs(card.priority, dismiss),
      })),
      new Set(leaving.keys()),
    );
  }

  function withWaitingShown(next: ToastQueue): ToastQueue {
    const limits = { maxStack: settings.maxStack, overflowMode: settings.overflowMode };
    return limits.overflowMode === 'queue'
      ? promoteQueued(next, limits)
      : displaceWaiting(next, limits.maxStack);
  }

  /** Every queue change lands here: waiting cards are re-checked, and a new length is laid out. */
  function commit(next: ToastQueue): void {
    const before = queue.stack.length;
    // A removal refilled from the waiting list still needs a run: "Open" has hidden the window.
    const lengthChanged = next.stack.length !== before;
    queue = withWaitingShown(next);
    syncCountdowns();
    if (lengthChanged || queue.stack.length !== before) queueLayout();
    changed();
  }

  function dismiss(id: number): void {
    if (disposed || leaving.has(id) || !queue.stack.some((card) => card.id === id)) return;
    leaving.set(
      id,
      timers.setTimeout(() => {
        leaving.delete(id);
        commit(removeToast(queue, id));
      }, toastExitMs),
    );
    syncCountdowns();
    changed();
  }

  function push(payload: ToastPayload): void {
    // The same id arriving again while its card leaves brings the card back for its full time.
    const leave = leaving.get(payload.id);
    if (leave !== undefined) {
      timers.clearTimeout(leave);
      leaving.delete(payload.id);
      countdowns.reset(payload.id);
    }
    commit(pushToast(queue, payload, settings));
  }

  async function refreshTrustedHost(): Promise<void> {
    try {
      host.setTrustedHost(serverTrustedHost((await host.readSettings()).gotifyUrl));
    } catch (error) {
      logWarn('toast', 'settings read failed:', error);
    }
  }

  function onShow(payload: unknown): void {
    toastShown = true;
    if (!isRecord(payload)) {
      logWarn('toast', 'toast:show without a card:', payload);
      return;
    }
    const card = payload as unknown as ToastPayload;
    console.info('[toast] received toast:show', card.id);
    // The trusted host follows the stored server before the card asks for its images; the
    // chain keeps the cards in the order they came.
    void showChain(async () => {
      await refreshTrustedHost();
      if (!disposed) push(card);
    });
  }

  function onSettingsEvent(event: ToastSettingsEvent, payload: unknown): void {
    settings = withSettingsEvent(settings, event, payload);
    switch (event) {
      case 'toast:max-stack-changed':
        commit(trimStack(queue, settings.maxStack));
        return;
      case 'toast:overflow-mode-changed':
        commit(queue);
        return;
      case 'toast:dismiss-time-changed':
        syncCountdowns();
        break;
      case 'toast:style-changed':
        applyToastStyle(root, settings.style);
        break;
      case 'toast:placement-changed':
        break;
      default:
        // The monitor and the bottom offset take effect at the next layout run.
        return;
    }
    changed();
    queueLayout();
  }

  function queueLayout(): void {
    const cardCount = queue.stack.length;
    void layoutChain(() => layout(cardCount));
  }

  async function place(cardCount: number): Promise<void> {
    const frame = { cardCount, cardHeight: cardHeightOf(settings), composited: await compositing };
    const monitor: Monitor | null = await resolveToastMonitor(settings.preferredMonitor, host);
    if (!monitor) {
      logWarn('toast', 'no monitor available for positioning');
      try {
        await host.setSize(toastWindowSize(frame));
      } catch (error) {
        logWarn('toast', 'setSize failed:', error);
      }
      return;
    }
    let workArea: WorkArea;
    try {
      workArea = await host.monitorWorkArea(monitorAnchor(monitor));
    } catch (error) {
      logWarn('toast', 'get_monitor_work_area failed; falling back to full extent', error);
      workArea = monitorRect(monitor);
    }
    await host.setGeometry(
      toastWindowRect(frame, {
        placement: settings.placement,
        bottomOffset: settings.bottomOffset,
        scaleFactor: monitor.scaleFactor,
        workArea,
      }),
    );
  }

  /** The host answers for the window's next showing. */
  function askCompositing(): void {
    const asked = host.isComposited().then(
      (answer) => answer === true,
      () => false,
    );
    compositing = asked;
    void asked.then((answer) => {
      if (compositing !== asked) return;
      composited = answer;
      root.dataset.toastBackdrop = answer ? 'transparent' : 'opaque';
      changed();
    });
  }

  /** One run; the chain starts the next when it ends, whatever happened in it. */
  async function layout(cardCount: number): Promise<void> {
    if (disposed) return;
    if (cardCount === 0) {
      try {
        await host.dismissToast();
        windowHidden = true;
      } catch (error) {
        logWarn('toast', 'dismiss_toast failed:', error);
      }
      return;
    }
    if (windowHidden) askCompositing();
    try {
      await place(cardCount);
    } catch (error) {
      logWarn('toast', 'setPosition failed:', error);
    }
    if (queue.stack.length === 0 || disposed) return;
    try {
      await host.show();
      windowHidden = false;
    } catch (error) {
      logWarn('toast', 'show failed:', error);
    }
  }

  /** Keeps a subscription until dispose; one that completes after it is removed at once. */
  function keep(unlisten: UnlistenFn): void {
    if (disposed) unlisten();
    else unlisteners.push(unlisten);
  }

  function setTheme(theme: string): void {
    if (!disposed) root.dataset.theme = theme === 'dark' ? 'dark' : 'light';
  }

  async function followTheme(): Promise<void> {
    let preference: Settings['themePreference'];
    try {
      preference = (await host.readSettings()).themePreference ?? 'system';
    } catch {
      return;
    }
    setTheme(await resolveTheme(preference, env.themeSources));
    const subscribe = async (registration: Promise<UnlistenFn>) => {
      try {
        keep(await registration);
      } catch {
        // Without the subscription the theme stays as last set.
      }
    };
    // Resolved with the preference stored now: once the user picks a fixed theme in the main
    // window, a change of the desktop's colour scheme must not override it here.
    if (preference === 'system')
      await subscribe(
        host.onWindowThemeChanged(() => {
          void host
            .readSettings()
            .then((now) => resolveTheme(now.themePreference ?? 'system', env.themeSources))
            .then(setTheme, () => undefined);
        }),
      );
    await subscribe(host.listen('toast:theme-changed', (payload) => setTheme(String(payload))));
  }

  async function readToastSettings(): Promise<void> {
    let stored: Settings;
    try {
      stored = await host.readSettings();
    } catch {
      return;
    }
    if (disposed) return;
    settings = toastWindowSettingsFrom(stored);
    host.setTrustedHost(serverTrustedHost(stored.gotifyUrl));
    applyToastStyle(root, settings.style);
    syncCountdowns();
    changed();
    queueLayout();
  }

  async function listenToShow(): Promise<void> {
    try {
      keep(await host.listen('toast:show', onShow));
      console.info('[toast] listener registered');
    } catch (error) {
      console.error('[toast] listen() failed:', error);
    }
  }

  async function listenToSettings(event: ToastSettingsEvent): Promise<void> {
    try {
      keep(await host.listen(event, (payload) => onSettingsEvent(event, payload)));
    } catch (error) {
      logWarn('toast', `listen(${event}) failed:`, error);
    }
  }

  return {
    start() {
      askCompositing();
      void readToastSettings();
      void followTheme();
      void listenToShow();
      for (const event of toastSettingsEvents) void listenToSettings(event);
      watchdog = timers.setTimeout(() => {
        watchdog = null;
        if (!toastShown)
          logWarn(
            'toast',
            'no toast:show event in 5s — either capability missing or upstream broken',
          );
      }, toastWatchdogMs);
      queueLayout();
    },
    dispose() {
      disposed = true;
      for (const unlisten of unlisteners.splice(0)) unlisten();
      if (watchdog !== null) timers.clearTimeout(watchdog);
      for (const timer of leaving.values()) timers.clearTimeout(timer);
      leaving.clear();
      countdowns.dispose();
      listeners.clear();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    view: () => current,
    dismiss,
    open(id) {
      host.openMainWithMessage(id).catch((error: unknown) => {
        logWarn('toast', 'open_main_with_message failed:', error);
      });
      dismiss(id);
    },
    hover(id, hovered) {
      countdowns.hover(id, hovered);
      changed();
    },
  };
}
