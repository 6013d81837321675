// What the main window shows: the controller's state, replaced whole on every change.
import type { Application, Message } from '../client/types';
import { emptyLocalState, type LocalState } from '../store/localState';
import { defaultSettings, type Settings } from '../store/settings';

export type ConnectionState = 'not-configured' | 'connecting' | 'connected' | 'error';

/** One confirmed server delete waiting out its undo period. */
export interface PendingDelete {
  /** Distinct, in the order requested. */
  ids: readonly number[];
  /** "1 message" or "{n} messages". */
  label: string;
}

export interface MainAppState<Filter> {
  /** As the settings store last returned them. */
  settings: Settings;
  /** The start-up load of settings and local state has ended, either way. */
  settingsLoaded: boolean;
  connectionState: ConnectionState;
  /** The failure text of the "error" state. */
  connectionDetail: string | null;
  /** In the "error" state: the server answered and refused the client token. */
  tokenRefused: boolean;
  /** The live stream is open. */
  streamLive: boolean;
  /** Newest first; at most 200 except after "Load older". */
  messages: readonly Message[];
  applications: readonly Application[];
  /** A header "Refresh" is running. */
  refreshing: boolean;
  /** The settings view replaces the main area. */
  settingsOpen: boolean;
  localState: LocalState;
  /** The feed's filter, kept here so that it survives the settings view. */
  filter: Filter;
  /** Notification failures since the last success or "Dismiss". */
  toastFailureCount: number;
  pendingDelete: PendingDelete | null;
  /** When the header's pause state is evaluated, epoch ms. */
  clockNow: number;
  /** The message the latest "main:select-message" asked for. */
  requestedSelectId: number | null;
  /** Counts selection requests, so that asking for the same id again is a new request. */
  selectRequestCount: number;
  storedMessageCount: number;
  /** Date of the stored message with the lowest id. */
  oldestStoredDate: string | null;
  loadingOlder: boolean;
  noOlderRemaining: boolean;
  /** Loaded messages whose id is not in `readIds`. */
  unreadCount: number;
  /** Why the client token cannot be read or stored, while that is so. */
  tokenProblem: string | null;
}

export function initialMainAppState<Filter>(filter: Filter, now: number): MainAppState<Filter> {
  return {
    settings: defaultSettings,
    settingsLoaded: false,
    connectionState: 'not-configured',
    connectionDetail: null,
    tokenRefused: false,
    streamLive: false,
    messages: [],
    applications: [],
    refreshing: false,
    settingsOpen: false,
    localState: emptyLocalState,
    filter,
    toastFailureCount: 0,
    pendingDelete: null,
    clockNow: now,
    requestedSelectId: null,
    selectRequestCount: 0,
    storedMessageCount: 0,
    oldestStoredDate: null,
    loadingOlder: false,
    noOlderRemaining: false,
    unreadCount: 0,
    tokenProblem: null,
  };
}

export function unreadCountOf(messages: readonly Message[], localState: LocalState): number {
  return messages.reduce((count, m) => (localState.readIds.has(m.id) ? count : count + 1), 0);
}
