// Everything the controller touches, injected: the page wires the host, tests wire fakes.
import type { ClientOptions, GotifyClient } from '../client/client';
import type { GotifyStream, StreamOptions } from '../client/stream';
import type { Application, Message } from '../client/types';
import type { ImportedSettings } from '../store/backup';
import type { LocalState } from '../store/localState';
import type { MessageStore } from '../store/messageStore';
import type { Settings, ThemePreference } from '../store/settings';
import type { HeldStream } from './heldStream';

export type Unsubscribe = () => void;

export interface ControllerTimers {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
  setInterval(run: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

export interface SettingsPort {
  loadSettings(): Promise<Settings>;
  updateSettings(partial: Partial<Settings>): Promise<Settings>;
  /** An update computed from the settings current at its turn. */
  modifySettings(change: (current: Settings) => Partial<Settings>): Promise<Settings>;
  replaceSettings(settings: Partial<Settings>): Promise<Settings>;
  /** Why the token could not be read or stored the last time; null when it could. */
  tokenFailure(): unknown;
}

export interface LocalStatePort {
  loadLocalState(): Promise<LocalState>;
  saveLocalState(state: LocalState): Promise<void>;
  resetLocalState(): Promise<LocalState>;
  loadStaleRowIds(): Promise<number[]>;
  saveStaleRowIds(ids: readonly number[]): Promise<void>;
  /** The server the stored messages and markers belong to; null when none is recorded. */
  loadDataServer(): Promise<string | null>;
  saveDataServer(server: string): Promise<void>;
}

/** The main window's focus, as the window service reports it. */
export interface WindowFocusPort {
  isFocused(): Promise<boolean>;
  onFocusChanged(handler: (focused: boolean) => void): Promise<Unsubscribe>;
}

/** The page's own notifications: it became visible, the network came back, it is unloading. */
export interface PageSignalsPort {
  onVisible(handler: () => void): Unsubscribe;
  onOnline(handler: () => void): Unsubscribe;
  onLeave(handler: () => void): Unsubscribe;
}

/** The actions the tray menu's events start. */
export interface TrayEventHandlers {
  onOpen(): void;
  onTogglePause(): void;
  onToggleSound(): void;
  onReconnect(): void;
  onSnooze(durationMs: number): void;
  onSnoozeUntilNineAm(): void;
  onClearSnooze(): void;
  onSetToastMonitor(id: string): void;
}

/** The settings backup file: its text for an export, and an import merged over the current settings. */
export interface SettingsBackupPort {
  exportText(settings: Settings): string;
  /** Throws the parser's error for a text that is no usable backup. */
  importedSettings(current: Settings, text: string): ImportedSettings;
}

export interface MainAppDeps {
  /** Epoch ms: for what is shown, stored or compared with a date. */
  now(): number;
  /** Ms on a clock that the user cannot set back: for spacings, back-offs and elapsed times. */
  monotonicNow(): number;
  timers: ControllerTimers;
  createClient(options: ClientOptions): GotifyClient;
  openStream(options: StreamOptions): GotifyStream;
  /**
   * The stream the page opened for this server and token before the controller's code loaded,
   * held until now; null when there is none (then the controller opens its own).
   */
  takeEarlyStream(target: ClientOptions): HeldStream | null;
  settings: SettingsPort;
  localState: LocalStatePort;
  openMessageStore(): Promise<MessageStore>;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<Unsubscribe>;
  /** Broadcasts to every window. */
  emit(event: string, payload: unknown): Promise<void>;
  focus: WindowFocusPort;
  page: PageSignalsPort;
  confirm(text: string): boolean;
  alert(text: string): void;
  /** Resolves once delivered or skipped; rejects when every delivery path failed. */
  notifyMessage(message: Message, app: Application | undefined, settings: Settings): Promise<void>;
  /** The one host whose images the icon and media caches fetch; null trusts none. */
  setTrustedHost(host: string | null): void;
  /** Starts fetching an application icon into the cache, for its first display. */
  warmIcon(url: string): void;
  subscribeTrayEvents(handlers: TrayEventHandlers): Promise<Unsubscribe>;
  /** Themes the window (and tells the toast window) for the preference, following the system for "system". */
  applyTheme(preference: ThemePreference | undefined): void;
  backup: SettingsBackupPort;
}
