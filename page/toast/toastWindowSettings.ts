// The settings the toast window holds: read once from the settings file, then kept in step by
// the main window's toast events. Only the toast keys are taken; the token never reaches here.
import { normalizeBaseUrl } from '../client/baseUrl';
import { isRecord } from '../shared/isRecord';
import type { Settings, ToastStyleOverrides } from '../store/settings';
import {
  clampBottomOffset,
  clampDismissSeconds,
  clampMaxStack,
  normalizeDismissMode,
  normalizeOverflowMode,
  normalizeToastPlacement,
  type ToastDismissMode,
  type ToastOverflowMode,
  type ToastPlacement,
} from '../store/toastSettings';
import { coerceToastStyle } from './toastStyle';

export interface ToastWindowSettings {
  /** "auto" or a monitor id, as stored; absent is "auto". */
  preferredMonitor: string | undefined;
  placement: ToastPlacement;
  /** Logical pixels, −200..500. */
  bottomOffset: number;
  maxStack: number;
  overflowMode: ToastOverflowMode;
  dismissMode: ToastDismissMode;
  dismissSeconds: number;
  /** The keys the user changed; null is all defaults. */
  style: ToastStyleOverrides | null;
}

export const initialToastWindowSettings: Readonly<ToastWindowSettings> = {
  preferredMonitor: undefined,
  placement: 'bottom-right',
  bottomOffset: 0,
  maxStack: 3,
  overflowMode: 'displace',
  dismissMode: 'priority',
  dismissSeconds: 6,
  style: null,
};

function readStyle(value: unknown): ToastStyleOverrides | null {
  return isRecord(value) ? (value as ToastStyleOverrides) : null;
}

function readPreferredMonitor(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined;
}

export function toastWindowSettingsFrom(settings: Settings): ToastWindowSettings {
  return {
    preferredMonitor: readPreferredMonitor(settings.toastMonitor),
    placement: normalizeToastPlacement(settings.toastPlacement),
    bottomOffset: clampBottomOffset(settings.toastBottomOffset),
    maxStack: clampMaxStack(settings.toastMaxStack),
    overflowMode: normalizeOverflowMode(settings.toastOverflowMode),
    dismissMode: normalizeDismissMode(settings.toastDismissMode),
    dismissSeconds: clampDismissSeconds(settings.toastDismissSeconds),
    style: readStyle(settings.toastStyle),
  };
}

/** The card height that sizes the window, whatever a hand-edited file holds. */
export function cardHeightOf(settings: ToastWindowSettings): number {
  return coerceToastStyle(settings.style).cardHeight;
}

/**
 * The host the image cache may trust for this window: the stored server's host (with a port that
 * is not the scheme's default), or null when the stored URL is unusable.
 */
export function serverTrustedHost(gotifyUrl: unknown): string | null {
  if (typeof gotifyUrl !== 'string') return null;
  try {
    return new URL(normalizeBaseUrl(gotifyUrl)).host;
  } catch {
    return null;
  }
}

/** The main window's broadcasts that carry the toast settings, apart from the theme. */
export const toastSettingsEvents = [
  'toast:monitor-changed',
  'toast:placement-changed',
  'toast:bottom-offset-changed',
  'toast:max-stack-changed',
  'toast:overflow-mode-changed',
  'toast:dismiss-time-changed',
  'toast:style-changed',
] as const;

export type ToastSettingsEvent = (typeof toastSettingsEvents)[number];

/** The settings after one broadcast; its payload passes the same value rules as the file. */
export function withSettingsEvent(
  settings: ToastWindowSettings,
  event: ToastSettingsEvent,
  payload: unknown,
): ToastWindowSettings {
  switch (event) {
    case 'toast:monitor-changed':
      return { ...settings, preferredMonitor: readPreferredMonitor(payload) };
    case 'toast:placement-changed':
      return { ...settings, placement: normalizeToastPlacement(payload) };
    case 'toast:bottom-offset-changed':
      return { ...settings, bottomOffset: clampBottomOffset(payload) };
    case 'toast:max-stack-changed':
      return { ...settings, maxStack: clampMaxStack(payload) };
    case 'toast:overflow-mode-changed':
      return { ...settings, overflowMode: normalizeOverflowMode(payload) };
    case 'toast:dismiss-time-changed': {
      const time = isRecord(payload) ? payload : {};
      return {
        ...settings,
        dismissMode: normalizeDismissMode(time.mode),
        dismissSeconds: clampDismissSeconds(time.seconds),
      };
    }
    case 'toast:style-changed':
      return { ...settings, style: readStyle(payload) };
  }
}
