// What the later screens receive from the controller: the header frame, the feed and the
// settings panel. Values come from the state, handlers are the controller's actions.
import type { ReactNode } from 'react';
import type { Application, Message } from '../client/types';
import { pauseStateOf, type PauseState } from '../notify/notificationGate';
import type { AppMutes } from '../store/appMutes';
import type { LocalState } from '../store/localState';
import type { NotificationSound } from '../store/notificationSound';
import type { RetentionPolicy } from '../store/retention';
import {
  isConfigured,
  type QuietHours,
  type SettingsTab,
  type Settings,
  type ThemePreference,
  type ToastStyleOverrides,
} from '../store/settings';
import {
  clampDismissSeconds,
  type ToastDismissMode,
  type ToastOverflowMode,
  type ToastPlacement,
} from '../store/toastSettings';
import type { MainAppActions } from './runtime';
import type { ImportedBackup } from './settingsActions';
import type { ConnectionState, MainAppState } from './state';
import { tokenProblemText } from './viewTexts';

/** `AppShell`: the window frame around the main area. */
export interface ShellProps {
  connectionState: ConnectionState;
  connectionDetail: string | null;
  streamLive: boolean;
  /** The pause state at the header's clock. */
  pause: PauseState;
  unreadCount: number;
  refreshing: boolean;
  onTogglePause(): void;
  onSnooze(durationMs: number): void;
  onSnoozeUntilNineAm(): void;
  onClearSnooze(): void;
  onOpenSettings(): void;
  onRefresh(): void;
  onMarkAllRead(): void;
  onQuit(): void;
  /** The main area. */
  children: ReactNode;
}

/** `MessageFeed`: the loaded messages with one handler per action. */
export interface FeedProps<Filter> {
  messages: readonly Message[];
  applications: readonly Application[];
  gotifyUrl: string;
  appMutes: AppMutes | undefined;
  localState: LocalState;
  filter: Filter;
  /** The message a toast's "Open" asked for. */
  requestedSelectId: number | null;
  /** Grows with every request, so that the same id asked for again is a new request. */
  selectRequestCount: number;
  onFilterChange(filter: Filter): void;
  onLoadOlder(): void;
  loadingOlder: boolean;
  noOlderRemaining: boolean;
  onTogglePin(id: number): void;
  onToggleDismiss(id: number): void;
  onDelete(id: number): void;
  onDeleteMany(ids: readonly number[]): void;
  onMarkReadMany(ids: readonly number[]): void;
  onSetPinnedMany(ids: readonly number[], pinned: boolean): void;
  onSetDismissedMany(ids: readonly number[], dismissed: boolean): void;
  onMuteApp(appId: number, durationMs: number): void;
  onUnmuteApp(appId: number): void;
}

/** `SettingsPanel`: the settings as stored (with the readers' defaults) and every settings action. */
export interface SettingsPanelProps {
  initial: Settings;
  onSave(partial: Pick<Settings, 'gotifyUrl' | 'clientToken'>): Promise<void>;
  onCancel(): void;
  canCancel: boolean;
  /** Why the client token cannot be read or stored, for the Connection tab; null while it can. */
  tokenProblem: string | null;
  pinnedCount: number;
  dismissedCount: number;
  readCount: number;
  messages: readonly Message[];
  localState: LocalState;
  onDeleteMany(ids: readonly number[]): void;
  onResetLocalState(): Promise<LocalState>;
  onExportSettingsBackup(): string;
  onImportSettingsBackup(text: string): Promise<ImportedBackup>;
  /** The stored server URL, which an imported backup may replace. */
  gotifyUrl: string;
  quietHours: QuietHours | undefined;
  onQuietHoursChange(quietHours: QuietHours): Promise<void>;
  themePreference: ThemePreference;
  onThemeChange(preference: ThemePreference): Promise<void>;
  useNativeNotifications: boolean;
  onUseNativeNotificationsChange(enabled: boolean): Promise<void>;
  notificationSound: NotificationSound | undefined;
  onNotificationSoundChange(sound: NotificationSound): Promise<void>;
  toastBottomOffset: number;
  onToastBottomOffsetChange(offset: number): Promise<void>;
  toastPlacement: ToastPlacement;
  onToastPlacementChange(placement: ToastPlacement): Promise<void>;
  toastMonitor: string;
  onToastMonitorChange(id: string): Promise<void>;
  toastMaxStack: number;
  onToastMaxStackChange(count: number): Promise<void>;
  toastOverflowMode: ToastOverflowMode;
  onToastOverflowModeChange(mode: ToastOverflowMode): Promise<void>;
  toastDismissMode: ToastDismissMode;
  toastDismissSeconds: number;
  onToastDismissChange(mode: string, seconds: number): Promise<void>;
  toastStyle: ToastStyleOverrides;
  /** The edited keys, merged into the stored ones. */
  onToastStyleChange(edited: ToastStyleOverrides): Promise<void>;
  onToastStyleReset(): Promise<void>;
  appMutes: AppMutes | undefined;
  applications: readonly Application[];
  onUnmuteApp(appId: number): Promise<void>;
  onLastSettingsTabChange(tab: SettingsTab): Promise<void>;
  retention: RetentionPolicy | undefined;
  storedMessageCount: number;
  oldestStoredDate: string | null;
  onSetRetention(policy: RetentionPolicy): Promise<void>;
}

/** Starts an action from a control; its failure shows nothing here. */
const begin =
  <A extends unknown[]>(action: (...args: A) => unknown) =>
  (...args: A) =>
    void Promise.resolve(action(...args)).catch(() => undefined);

// The same handler objects for every drawing of one controller: a screen that is memoised on its
// props then skips the drawings that change nothing it shows (a new message in the feed).
function beganActions<F>(actions: MainAppActions<F>) {
  return {
    togglePause: begin(actions.togglePause),
    snoozeFor: begin(actions.snoozeFor),
    snoozeUntilNineAm: begin(actions.snoozeUntilNineAm),
    clearSnooze: begin(actions.clearSnooze),
    refreshConnection: begin(actions.refreshConnection),
    onQuit: begin(actions.onQuit),
    loadOlderMessages: begin(actions.loadOlderMessages),
    onMuteApp: begin(actions.onMuteApp),
    onUnmuteApp: begin(actions.onUnmuteApp),
  };
}

const beganByActions = new WeakMap<object, ReturnType<typeof beganActions>>();

function beganOf<F>(actions: MainAppActions<F>): ReturnType<typeof beganActions> {
  let handlers = beganByActions.get(actions);
  if (!handlers) beganByActions.set(actions, (handlers = beganActions(actions)));
  return handlers;
}

export function shellProps<F>(
  state: MainAppState<F>,
  actions: MainAppActions<F>,
): Omit<ShellProps, 'children'> {
  const began = beganOf(actions);
  return {
    connectionState: state.connectionState,
    connectionDetail: state.connectionDetail,
    streamLive: state.streamLive,
    pause: pauseStateOf(state.settings, new Date(state.clockNow)),
    unreadCount: state.unreadCount,
    refreshing: state.refreshing,
    onTogglePause: began.togglePause,
    onSnooze: began.snoozeFor,
    onSnoozeUntilNineAm: began.snoozeUntilNineAm,
    onClearSnooze: began.clearSnooze,
    onOpenSettings: actions.openSettings,
    onRefresh: began.refreshConnection,
    onMarkAllRead: actions.onMarkAllRead,
    onQuit: began.onQuit,
  };
}

/**
 * The feed shows once connected, and stays while a refresh or resync connects again with
 * messages loaded; the header tells the connecting state meanwhile.
 */
export function showsFeed<F>(state: MainAppState<F>): boolean {
  if (!state.settingsLoaded) return false;
  if (state.connectionState === 'connected') return true;
  // What is stored stays readable while the server cannot be reached.
  return state.connectionState !== 'not-configured' && state.messages.length > 0;
}

export function feedProps<F>(state: MainAppState<F>, actions: MainAppActions<F>): FeedProps<F> {
  const began = beganOf(actions);
  return {
    messages: state.messages,
    applications: state.applications,
    gotifyUrl: state.settings.gotifyUrl,
    appMutes: state.settings.appMutes,
    localState: state.localState,
    filter: state.filter,
    requestedSelectId: state.requestedSelectId,
    selectRequestCount: state.selectRequestCount,
    onFilterChange: actions.setFilter,
    onLoadOlder: began.loadOlderMessages,
    loadingOlder: state.loadingOlder,
    noOlderRemaining: state.noOlderRemaining,
    onTogglePin: actions.onTogglePin,
    onToggleDismiss: actions.onToggleDismiss,
    onDelete: actions.onDelete,
    onDeleteMany: actions.onDeleteMany,
    onMarkReadMany: actions.onMarkReadMany,
    onSetPinnedMany: actions.onSetPinnedMany,
    onSetDismissedMany: actions.onSetDismissedMany,
    onMuteApp: began.onMuteApp,
    onUnmuteApp: began.onUnmuteApp,
  };
}

export function settingsPanelProps<F>(
  state: MainAppState<F>,
  actions: MainAppActions<F>,
): SettingsPanelProps {
  const { settings, localState } = state;
  return {
    initial: settings,
    onSave: actions.saveConnectionSettings,
    onCancel: actions.closeSettings,
    canCancel: isConfigured(settings),
    tokenProblem: state.tokenProblem === null ? null : tokenProblemText(state.tokenProblem),
    pinnedCount: localState.pinnedIds.size,
    dismissedCount: localState.dismissedIds.size,
    readCount: localState.readIds.size,
    messages: state.messages,
    localState,
    onDeleteMany: actions.onDeleteMany,
    onResetLocalState: actions.onResetLocalState,
    onExportSettingsBackup: actions.onExportSettingsBackup,
    onImportSettingsBackup: actions.onImportSettingsBackup,
    gotifyUrl: settings.gotifyUrl,
    quietHours: settings.quietHours,
    onQuietHoursChange: actions.onQuietHoursChange,
    themePreference: settings.themePreference ?? 'system',
    onThemeChange: actions.onThemeChange,
    useNativeNotifications: settings.useNativeNotifications ?? false,
    onUseNativeNotificationsChange: actions.onUseNativeNotificationsChange,
    notificationSound: settings.notificationSound,
    onNotificationSoundChange: actions.onNotificationSoundChange,
    toastBottomOffset: settings.toastBottomOffset ?? 0,
    onToastBottomOffsetChange: actions.onToastBottomOffsetChange,
    toastPlacement: settings.toastPlacement ?? 'bottom-right',
    onToastPlacementChange: actions.onToastPlacementChange,
    toastMonitor: settings.toastMonitor ?? 'auto',
    onToastMonitorChange: actions.onToastMonitorChange,
    toastMaxStack: settings.toastMaxStack ?? 3,
    onToastMaxStackChange: actions.onToastMaxStackChange,
    toastOverflowMode: settings.toastOverflowMode ?? 'displace',
    onToastOverflowModeChange: actions.onToastOverflowModeChange,
    toastDismissMode: settings.toastDismissMode ?? 'priority',
    toastDismissSeconds: clampDismissSeconds(settings.toastDismissSeconds),
    onToastDismissChange: actions.onToastDismissChange,
    toastStyle: settings.toastStyle ?? {},
    onToastStyleChange: actions.onToastStyleChange,
    onToastStyleReset: actions.onToastStyleReset,
    appMutes: settings.appMutes,
    applications: state.applications,
    onUnmuteApp: actions.onUnmuteApp,
    onLastSettingsTabChange: actions.onLastSettingsTabChange,
    retention: settings.retention,
    storedMessageCount: state.storedMessageCount,
    oldestStoredDate: state.oldestStoredDate,
    onSetRetention: actions.onSetRetention,
  };
}
