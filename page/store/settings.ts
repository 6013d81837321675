// The one settings object. Only the keys of `defaultSettings` exist from the start; every other
// key stays absent until something writes it, and readers apply the value rules to what is stored.
import type { AppMutes } from './appMutes';
import type { NotificationSound } from './notificationSound';
import type { RetentionPolicy } from './retention';
import type { ToastDismissMode, ToastOverflowMode, ToastPlacement } from './toastSettings';

export interface QuietHours {
  enabled: boolean;
  /** Local clock time, H:MM or HH:MM. */
  start: string;
  end: string;
}

export const themePreferences = ['light', 'dark', 'system'] as const;
export type ThemePreference = (typeof themePreferences)[number];

export const settingsTabs = [
  'connection',
  'alerts',
  'popup',
  'appearance',
  'data',
  'about',
] as const;
export type SettingsTab = (typeof settingsTabs)[number];

/** The toast style keys the user changed, each a number or a boolean; a missing key is its default. */
export type ToastStyleOverrides = Readonly<Record<string, number | boolean>>;

export interface Settings {
  gotifyUrl: string;
  /** Kept in the credential storage, never in the settings file. */
  clientToken: string;
  notificationsPaused: boolean;
  /** Epoch milliseconds. */
  notificationsSnoozedUntil?: number;
  quietHours?: QuietHours;
  themePreference?: ThemePreference;
  useNativeNotifications?: boolean;
  notificationSound?: NotificationSound;
  /** "auto" or a monitor id. */
  toastMonitor?: string;
  toastPlacement?: ToastPlacement;
  /** Logical pixels. */
  toastBottomOffset?: number;
  toastMaxStack?: number;
  toastOverflowMode?: ToastOverflowMode;
  toastDismissMode?: ToastDismissMode;
  toastDismissSeconds?: number;
  toastStyle?: ToastStyleOverrides;
  appMutes?: AppMutes;
  lastSettingsTab?: SettingsTab;
  retention?: RetentionPolicy;
}

export const defaultSettings: Readonly<Settings> = {
  gotifyUrl: '',
  clientToken: '',
  notificationsPaused: false,
};

export function isConfigured(settings: Settings): boolean {
  return settings.gotifyUrl.trim() !== '' && settings.clientToken !== '';
}
