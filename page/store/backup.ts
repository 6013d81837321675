// The settings backup file: what an export writes and what an import accepts. A backup never
// holds the client token or the retention policy.
import { isRecord } from '../shared/isRecord';
import { sanitizeSettings } from './sanitizeSettings';
import type { Settings } from './settings';
import { layerSettings } from './settingsLayers';

export const backupFormat = 'Ombrix-settings-backup';
export const maxBackupSize = 1_000_000;

export interface SettingsBackup {
  format: typeof backupFormat;
  version: 1;
  /** ISO 8601 UTC with milliseconds. */
  exportedAt: string;
  settings: Partial<Settings>;
}

export function buildSettingsBackup(settings: Settings, now: Date = new Date()): SettingsBackup {
  const rest: Record<string, unknown> = { ...settings };
  delete rest.clientToken;
  return {
    format: backupFormat,
    version: 1,
    exportedAt: now.toISOString(),
    settings: sanitizeSettings(rest),
  };
}

export function serializeSettingsBackup(settings: Settings, now: Date = new Date()): string {
  return JSON.stringify(buildSettingsBackup(settings, now), null, 2) + '\n';
}

/** Throws the size error for a backup of more than `maxBackupSize` bytes. */
export function checkBackupSize(size: number): void {
  if (size > maxBackupSize)
    throw new Error(`Backup file is too large (${size} bytes; max ${maxBackupSize}).`);
}

/** Reads a backup text, or throws an Error whose message says why it is none. */
export function parseSettingsBackup(text: string, now: Date = new Date()): SettingsBackup {
  checkBackupSize(new TextEncoder().encode(text).length);
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw new Error('Backup file is not valid JSON.');
  }
  if (!isRecord(value)) throw new Error('Backup file is not a settings backup.');
  if (value.format !== backupFormat)
    throw new Error('Backup file is not a Ombrix settings backup.');
  if (value.version !== 1) throw new Error('Backup version is not supported.');
  if (!isRecord(value.settings)) throw new Error('Backup file does not contain settings.');
  return {
    format: backupFormat,
    version: 1,
    exportedAt: typeof value.exportedAt === 'string' ? value.exportedAt : now.toISOString(),
    settings: sanitizeSettings(value.settings),
  };
}

export interface ImportedSettings {
  settings: Settings;
  /**
   * The backup's server when its origin differs from the current one. The stored token is then
   * not carried over: it belongs to the current server, and a backup file may come from anyone.
   */
  newServer: string | null;
}

// Scheme, host and port; a text that reads as no URL stands for itself.
function serverOrigin(url: string): string {
  try {
    return new URL(url.trim()).origin;
  } catch {
    return url.trim();
  }
}

/** The server a backup names when its origin differs from that of `currentUrl`, else null. */
export function otherServerOf(currentUrl: string, backup: SettingsBackup): string | null {
  const { gotifyUrl } = backup.settings;
  if (gotifyUrl === undefined || serverOrigin(gotifyUrl) === serverOrigin(currentUrl)) return null;
  return gotifyUrl.trim();
}

/**
 * What the import's confirmation tells before anything changes: the other server a backup text
 * names, or null. A text that is no backup gives null; its import then says why.
 */
export function otherServerOfText(currentUrl: string, text: string): string | null {
  let backup: SettingsBackup;
  try {
    backup = parseSettingsBackup(text);
  } catch {
    return null;
  }
  return otherServerOf(currentUrl, backup);
}

/** Defaults, then the current settings, then the backup; the token and retention stay. */
export function mergeImportedSettings(current: Settings, backup: SettingsBackup): ImportedSettings {
  const newServer = otherServerOf(current.gotifyUrl, backup);
  return {
    settings: {
      ...layerSettings(current, backup.settings),
      clientToken: newServer === null ? current.clientToken : '',
    },
    newServer,
  };
}

function digits(value: number, width: number): string {
  return String(value).padStart(width, '0');
}

/** "ombrix-settings-backup-YYYY-MM-DD-HHMM.json" in local time. */
export function settingsBackupFileName(now: Date = new Date()): string {
  const date = [
    digits(now.getFullYear(), 4),
    digits(now.getMonth() + 1, 2),
    digits(now.getDate(), 2),
  ].join('-');
  const time = digits(now.getHours(), 2) + digits(now.getMinutes(), 2);
  return `ombrix-settings-backup-${date}-${time}.json`;
}
