import { afterEach, describe, expect, it } from 'vitest';
import {
  mergeImportedSettings,
  otherServerOfText,
  parseSettingsBackup,
  serializeSettingsBackup,
  settingsBackupFileName,
  type SettingsBackup,
} from './backup';
import type { Settings } from './settings';

const now = new Date('2024-05-06T07:08:09.123Z');

const current: Settings = {
  gotifyUrl: 'https://push.example.com',
  clientToken: 'Cx-current',
  notificationsPaused: false,
  themePreference: 'light',
  toastMaxStack: 5,
  retention: { mode: 'count', max: 1000 },
};

function backupOf(settings: Partial<Settings>): SettingsBackup {
  return { format: 'Ombrix-settings-backup', version: 1, exportedAt: now.toISOString(), settings };
}

function backupText(fields: Record<string, unknown>): string {
  return JSON.stringify({ format: 'Ombrix-settings-backup', version: 1, ...fields });
}

describe('serializeSettingsBackup', () => {
  it('writes the fields in order, two-space indented with a final line feed, without token or retention', () => {
    const text = serializeSettingsBackup(current, now);
    expect(text).toBe(
      [
        '{',
        '  "format": "Ombrix-settings-backup",',
        '  "version": 1,',
        '  "exportedAt": "2024-05-06T07:08:09.123Z",',
        '  "settings": {',
        '    "gotifyUrl": "https://push.example.com",',
        '    "notificationsPaused": false,',
        '    "themePreference": "light",',
        '    "toastMaxStack": 5',
        '  }',
        '}',
        '',
      ].join('\n'),
    );
  });

  it('reads back as what it wrote', () => {
    const backup = parseSettingsBackup(serializeSettingsBackup(current, now));
    expect(mergeImportedSettings(current, backup)).toStrictEqual({
      settings: current,
      newServer: null,
    });
  });
});

describe('parseSettingsBackup', () => {
  it.each<[string, string, string]>([
    [
      'over the size, before any parsing',
      '['.repeat(1_000_001),
      'Backup file is too large (1000001 bytes; max 1000000).',
    ],
    // 333,334 characters of three bytes each: under the limit in characters, over it in bytes.
    [
      'measured in bytes',
      `"${'€'.repeat(333_333)}"`,
      'Backup file is too large (1000001 bytes; max 1000000).',
    ],
    ['not JSON', '{"format":', 'Backup file is not valid JSON.'],
    ['a list', '[]', 'Backup file is not a settings backup.'],
    ['null', 'null', 'Backup file is not a settings backup.'],
    ['a text', '"backup"', 'Backup file is not a settings backup.'],
    [
      'another format',
      JSON.stringify({ format: 'other', version: 1, settings: {} }),
      'Backup file is not a Ombrix settings backup.',
    ],
    ['version 2', backupText({ version: 2, settings: {} }), 'Backup version is not supported.'],
    [
      'version as text',
      backupText({ version: '1', settings: {} }),
      'Backup version is not supported.',
    ],
    ['missing settings', backupText({}), 'Backup file does not contain settings.'],
    ['settings as a list', backupText({ settings: [] }), 'Backup file does not contain settings.'],
    // The format is checked before the version, the version before the settings.
    [
      'several faults',
      JSON.stringify({ format: 'x', version: 2 }),
      'Backup file is not a Ombrix settings backup.',
    ],
  ])('%s', (_, text, message) => {
    expect(() => parseSettingsBackup(text, now)).toThrow(new Error(message));
  });

  it('accepts exactly the size limit', () => {
    const padding = ' '.repeat(1_000_000 - backupText({ settings: {} }).length);
    expect(parseSettingsBackup(backupText({ settings: {} }) + padding, now).settings).toStrictEqual(
      {},
    );
  });

  it('sanitises the settings, keeps a text exportedAt and ignores other fields', () => {
    const parsed = parseSettingsBackup(
      backupText({
        exportedAt: 'yesterday',
        extra: true,
        settings: { toastMaxStack: 0, clientToken: 'x' },
      }),
      now,
    );
    expect(parsed).toStrictEqual({
      format: 'Ombrix-settings-backup',
      version: 1,
      exportedAt: 'yesterday',
      settings: { toastMaxStack: 1 },
    });
  });

  it('takes the current time when exportedAt is no text', () => {
    expect(parseSettingsBackup(backupText({ exportedAt: 5, settings: {} }), now).exportedAt).toBe(
      '2024-05-06T07:08:09.123Z',
    );
  });
});

describe('mergeImportedSettings', () => {
  it('overlays the backup and keeps the token and retention', () => {
    const result = mergeImportedSettings(
      current,
      backupOf({ themePreference: 'dark', toastMonitor: 'HDMI-1' }),
    );
    expect(result).toStrictEqual({
      settings: { ...current, themePreference: 'dark', toastMonitor: 'HDMI-1' },
      newServer: null,
    });
  });

  it('keeps everything for an empty backup', () => {
    expect(mergeImportedSettings(current, backupOf({})).settings).toStrictEqual(current);
  });

  it.each([
    ['another path on the same origin', 'https://PUSH.example.com:443/gotify/ '],
    ['the same server written with blanks', '  https://push.example.com/'],
  ])('keeps the token for %s', (_, gotifyUrl) => {
    const result = mergeImportedSettings(current, backupOf({ gotifyUrl }));
    expect(result.settings.clientToken).toBe('Cx-current');
    expect(result.newServer).toBeNull();
  });

  it.each([
    ['another host', 'https://evil.example.net', 'https://evil.example.net'],
    ['another scheme', 'http://push.example.com', 'http://push.example.com'],
    ['another port', ' https://push.example.com:8443 ', 'https://push.example.com:8443'],
  ])('drops the token for %s and names the new server', (_, gotifyUrl, named) => {
    const result = mergeImportedSettings(current, backupOf({ gotifyUrl }));
    expect(result.settings.clientToken).toBe('');
    expect(result.settings.gotifyUrl).toBe(gotifyUrl);
    expect(result.settings.retention).toStrictEqual(current.retention);
    expect(result.newServer).toBe(named);
  });

  it('drops the token when no server was set before', () => {
    const unset = { ...current, gotifyUrl: '' };
    const result = mergeImportedSettings(
      unset,
      backupOf({ gotifyUrl: 'https://push.example.com' }),
    );
    expect(result).toStrictEqual({
      settings: { ...unset, gotifyUrl: 'https://push.example.com', clientToken: '' },
      newServer: 'https://push.example.com',
    });
  });
});

describe('otherServerOfText', () => {
  it.each([
    [
      'a backup of another server',
      backupText({ settings: { gotifyUrl: ' https://evil.example.net' } }),
      'https://evil.example.net',
    ],
    [
      'a backup of the same origin',
      backupText({ settings: { gotifyUrl: 'https://push.example.com/x' } }),
      null,
    ],
    ['a backup without a server', backupText({ settings: {} }), null],
    ['a backup whose server is no URL', backupText({ settings: { gotifyUrl: 'file:///x' } }), null],
    ['a text that is no backup', '[]', null],
  ])('gives for %s: %s', (_, text, named) => {
    expect(otherServerOfText(current.gotifyUrl, text)).toBe(named);
  });
});

describe('settingsBackupFileName', () => {
  const savedZone = process.env.TZ;
  afterEach(() => {
    process.env.TZ = savedZone;
  });

  it.each([
    // 00:30 on 1 March there, while it is still 29 February in UTC.
    ['Pacific/Kiritimati', '2024-02-29T10:30:00Z', 'ombrix-settings-backup-2024-03-01-0030.json'],
    // 19:05 on 31 December there, while it is already the new year in UTC.
    ['America/New_York', '2025-01-01T00:05:00Z', 'ombrix-settings-backup-2024-12-31-1905.json'],
  ])('uses the local date and time in %s', (zone, instant, name) => {
    process.env.TZ = zone;
    expect(settingsBackupFileName(new Date(instant))).toBe(name);
  });
});
