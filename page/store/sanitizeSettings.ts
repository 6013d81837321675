// The whitelist that a settings backup passes through, on export and on import: only known keys
// with usable values, each in a stored form its readers accept. It never fails; what does not
// pass is left out, so the current value of that key stays.
import { isRecord } from '../shared/isRecord';
import type { AppMutes } from './appMutes';
import {
  isSoundMode,
  isSoundPreset,
  normalizeNotificationSound,
  type NotificationSound,
} from './notificationSound';
import { clamp, isFiniteNumber } from './numbers';
import {
  settingsTabs,
  themePreferences,
  type QuietHours,
  type Settings,
  type ToastStyleOverrides,
} from './settings';
import { toastStyleRanges } from './toastStyleRanges';
import { clampBottomOffset, toastPlacements } from './toastSettings';

/** A monitor id is opaque to the page; a longer text cannot be one. */
export const maxToastMonitorLength = 256;

function oneOf<T extends string>(list: readonly T[], value: unknown): value is T {
  return typeof value === 'string' && (list as readonly string[]).includes(value);
}

function isAbsoluteHttpUrl(value: string): boolean {
  try {
    const { protocol } = new URL(value.trim());
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

function sanitizeQuietHours(value: unknown): QuietHours | undefined {
  if (!isRecord(value)) return undefined;
  const { enabled, start, end } = value;
  if (typeof enabled !== 'boolean' || typeof start !== 'string' || typeof end !== 'string')
    return undefined;
  return start !== '' && end !== '' ? { enabled, start, end } : undefined;
}

/** Only the style keys there are, each clamped to its range (not rounded to the editor's step). */
export function clampToastStyle(value: Record<string, unknown>): ToastStyleOverrides {
  const style: Record<string, number | boolean> = {};
  for (const { key, min, max } of toastStyleRanges) {
    const item = Object.prototype.hasOwnProperty.call(value, key) ? value[key] : undefined;
    if (typeof item === 'boolean') style[key] = item;
    else if (isFiniteNumber(item)) style[key] = clamp(item, min, max);
  }
  return style;
}

// Names every object inherits (such as "__proto__") are no application ids; writing one would
// change the result object instead of adding an entry.
function isInheritedName(key: string): boolean {
  return Object.prototype.hasOwnProperty.call(Object.prototype, key);
}

function sanitizeAppMutes(value: unknown): AppMutes | undefined {
  if (!isRecord(value)) return undefined;
  const mutes: AppMutes = {};
  let kept = 0;
  for (const [key, expiry] of Object.entries(value))
    if (isFiniteNumber(expiry) && !isInheritedName(key)) {
      mutes[key] = expiry;
      kept += 1;
    }
  return kept > 0 ? mutes : undefined;
}

function sanitizeNotificationSound(value: unknown): NotificationSound | undefined {
  if (!isRecord(value)) return undefined;
  const usable =
    typeof value.enabled === 'boolean' ||
    isFiniteNumber(value.volume) ||
    isSoundMode(value.mode) ||
    isSoundPreset(value.preset);
  // The parts that failed take their defaults, which is what normalising does.
  return usable ? normalizeNotificationSound(value) : undefined;
}

const placementIds = toastPlacements.map((placement) => placement.id);

export function sanitizeSettings(value: Record<string, unknown>): Partial<Settings> {
  const out: Partial<Settings> = {};
  const {
    gotifyUrl,
    notificationsPaused,
    notificationsSnoozedUntil,
    themePreference,
    useNativeNotifications,
    toastMonitor,
    toastPlacement,
    toastBottomOffset,
    toastMaxStack,
    toastOverflowMode,
    toastDismissMode,
    toastDismissSeconds,
    toastStyle,
    lastSettingsTab,
  } = value;
  if (typeof gotifyUrl === 'string' && isAbsoluteHttpUrl(gotifyUrl)) out.gotifyUrl = gotifyUrl;
  if (typeof notificationsPaused === 'boolean') out.notificationsPaused = notificationsPaused;
  if (isFiniteNumber(notificationsSnoozedUntil))
    out.notificationsSnoozedUntil = notificationsSnoozedUntil;
  const quietHours = sanitizeQuietHours(value.quietHours);
  if (quietHours) out.quietHours = quietHours;
  if (oneOf(themePreferences, themePreference)) out.themePreference = themePreference;
  if (typeof useNativeNotifications === 'boolean')
    out.useNativeNotifications = useNativeNotifications;
  if (typeof toastMonitor === 'string' && toastMonitor.length <= maxToastMonitorLength)
    out.toastMonitor = toastMonitor;
  if (oneOf(placementIds, toastPlacement)) out.toastPlacement = toastPlacement;
  if (isFiniteNumber(toastBottomOffset))
    out.toastBottomOffset = clampBottomOffset(toastBottomOffset);
  if (isFiniteNumber(toastMaxStack)) out.toastMaxStack = clamp(toastMaxStack, 1, 8);
  if (oneOf(['displace', 'queue'] as const, toastOverflowMode))
    out.toastOverflowMode = toastOverflowMode;
  if (oneOf(['priority', 'custom'] as const, toastDismissMode))
    out.toastDismissMode = toastDismissMode;
  // Wider than what readers use (2..60): they clamp again.
  if (isFiniteNumber(toastDismissSeconds))
    out.toastDismissSeconds = clamp(toastDismissSeconds, 1, 120);
  if (isRecord(toastStyle)) out.toastStyle = clampToastStyle(toastStyle);
  const appMutes = sanitizeAppMutes(value.appMutes);
  if (appMutes) out.appMutes = appMutes;
  if (oneOf(settingsTabs, lastSettingsTab)) out.lastSettingsTab = lastSettingsTab;
  const notificationSound = sanitizeNotificationSound(value.notificationSound);
  if (notificationSound) out.notificationSound = notificationSound;
  return out;
}
