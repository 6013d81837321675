import { afterEach, describe, expect, it, vi } from 'vitest';
import type { FakeHost } from '@framework/testing';
import type { FakeCredentials } from '@framework/fakeCredentials';
import type { FakeStore } from '@framework/fakeStore';
import { isConfigured, type Settings } from './settings';

type Files = Record<string, Record<string, unknown>>;

interface Page {
  host: FakeHost;
  store: FakeStore;
  keyring: FakeCredentials;
  settings: typeof import('./settingsStore');
}

let page: Page | undefined;

// A fresh page load: its own module instances, so it opens the store anew.
async function openPage(
  options: { files?: Files; token?: string | null; label?: string } = {},
): Promise<Page> {
  page?.host.uninstall();
  vi.resetModules();
  const { installFakeHost } = await import('@framework/testing');
  const { serveFakeStore } = await import('@framework/fakeStore');
  const { serveFakeCredentials } = await import('@framework/fakeCredentials');
  const host = installFakeHost(options.label ?? 'main');
  page = {
    host,
    store: serveFakeStore(host, options.files),
    keyring: serveFakeCredentials(host, options.token ?? null),
    settings: await import('./settingsStore'),
  };
  return page;
}

function savedConfig(p: Page): Record<string, unknown> | undefined {
  return p.store.files.get('settings.json')?.config as Record<string, unknown> | undefined;
}

const defaults: Settings = { gotifyUrl: '', clientToken: '', notificationsPaused: false };

afterEach(() => {
  page?.host.uninstall();
  page = undefined;
  vi.restoreAllMocks();
});

describe('settings layering', () => {
  it('gives exactly the three default keys on a first start', async () => {
    const p = await openPage();
    const loaded = await p.settings.loadSettings();
    expect(loaded).toStrictEqual(defaults);
    expect(isConfigured(loaded)).toBe(false);
    expect(p.host.calls[0]).toEqual({
      command: 'store|load',
      args: {
        path: 'settings.json',
        options: {
          autoSave: false,
          defaults: { config: { gotifyUrl: '', notificationsPaused: false } },
        },
      },
    });
  });

  it('removes a key carried without a value, for good', async () => {
    const p = await openPage();
    await p.settings.updateSettings({ notificationsSnoozedUntil: 1_700_000_000_000 });
    const cleared = await p.settings.updateSettings({ notificationsSnoozedUntil: undefined });
    expect(cleared).not.toHaveProperty('notificationsSnoozedUntil');
    expect(savedConfig(p)).not.toHaveProperty('notificationsSnoozedUntil');

    const next = await openPage({ files: Object.fromEntries(p.store.files) });
    expect(await next.settings.loadSettings()).not.toHaveProperty('notificationsSnoozedUntil');
  });

  it('keeps nothing of the stored object on replace', async () => {
    const p = await openPage({
      files: {
        'settings.json': {
          config: { gotifyUrl: 'https://a', notificationsPaused: true, themePreference: 'dark' },
        },
      },
      token: 'tok',
    });
    const replaced = await p.settings.replaceSettings({ gotifyUrl: 'https://b' });
    expect(replaced).toStrictEqual({ ...defaults, gotifyUrl: 'https://b' });
    expect(savedConfig(p)).toStrictEqual({ gotifyUrl: 'https://b', notificationsPaused: false });
    expect(p.keyring.secret).toBeNull();
  });

  it('lets a stored key win over a default and keeps keys it does not know', async () => {
    const p = await openPage({
      files: { 'settings.json': { config: { notificationsPaused: true, futureKey: [1] } } },
    });
    expect(await p.settings.loadSettings()).toStrictEqual({
      ...defaults,
      notificationsPaused: true,
      futureKey: [1],
    });
  });

  it.each([
    ['a config that is not an object', { config: 'x' }, defaults],
    ['a null config', { config: null }, defaults],
    ['no config key', {}, defaults],
    [
      'values of the wrong kind',
      {
        config: { gotifyUrl: 5, notificationsPaused: 'yes', quietHours: null, toastMaxStack: '3' },
      },
      defaults,
    ],
  ])('reads %s as defaults', async (_, file, expected) => {
    const p = await openPage({ files: { 'settings.json': file } });
    expect(await p.settings.loadSettings()).toStrictEqual(expected);
  });
});

describe('a value of the wrong kind', () => {
  const file = {
    config: {
      gotifyUrl: 'https://g',
      toastMaxStack: '5',
      quietHours: 'never',
      retention: null,
      clientToken: 'tok',
    },
  };

  it('is named in a warning and kept in the file until that setting is written', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const p = await openPage({ files: { 'settings.json': file } });

    expect(await p.settings.loadSettings()).toStrictEqual({
      ...defaults,
      gotifyUrl: 'https://g',
      clientToken: 'tok',
    });
    expect(warn).toHaveBeenCalledWith('[app]', expect.any(String), 'toastMaxStack, quietHours');
    expect(savedConfig(p)).toStrictEqual({
      gotifyUrl: 'https://g',
      toastMaxStack: '5',
      quietHours: 'never',
    });

    await p.settings.updateSettings({ notificationsPaused: true });
    expect(savedConfig(p)).toMatchObject({ toastMaxStack: '5', quietHours: 'never' });
    await p.settings.modifySettings(() => ({ toastMaxStack: 4, quietHours: undefined }));
    expect(savedConfig(p)).toStrictEqual({
      gotifyUrl: 'https://g',
      notificationsPaused: true,
      toastMaxStack: 4,
    });
  });

  it('does not survive a replace', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const p = await openPage({ files: { 'settings.json': file } });
    await p.settings.replaceSettings({ gotifyUrl: 'https://b' });
    expect(savedConfig(p)).toStrictEqual({ gotifyUrl: 'https://b', notificationsPaused: false });
  });
});

describe('client token', () => {
  it.each([
    ['the file only', 'file-tok', null, 'file-tok'],
    ['the credential storage only', undefined, 'ring-tok', 'ring-tok'],
    ['both: the credential storage wins', 'file-tok', 'ring-tok', 'ring-tok'],
  ])('comes from %s and leaves the file', async (_, fileToken, ringToken, expected) => {
    const config =
      fileToken === undefined
        ? { gotifyUrl: 'https://g' }
        : { gotifyUrl: 'https://g', clientToken: fileToken };
    const p = await openPage({ files: { 'settings.json': { config } }, token: ringToken });

    expect((await p.settings.loadSettings()).clientToken).toBe(expected);
    expect(p.keyring.secret).toBe(expected);
    expect(savedConfig(p)).toStrictEqual({ gotifyUrl: 'https://g' });

    await p.settings.updateSettings({ notificationsPaused: true });
    expect(p.keyring.secret).toBe(expected);
    expect(savedConfig(p)).not.toHaveProperty('clientToken');
  });

  it('stays in the file when the credential storage refuses it', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const file = { config: { gotifyUrl: 'https://g', clientToken: 'file-tok' } };
    const p = await openPage({ files: { 'settings.json': file } });
    p.keyring.fail('credentials|write', 'keyring locked');

    expect((await p.settings.loadSettings()).clientToken).toBe('file-tok');
    expect(savedConfig(p)).toStrictEqual(file.config);
    expect(warn).toHaveBeenCalledWith('[app]', expect.any(String), 'keyring locked');
    expect(JSON.stringify(warn.mock.calls)).not.toContain('file-tok');
  });

  it('is written to the credential storage, not the file, on update', async () => {
    const p = await openPage();
    const updated = await p.settings.updateSettings({
      gotifyUrl: 'https://g',
      clientToken: ' tok ',
    });
    expect(updated.clientToken).toBe(' tok ');
    expect(p.keyring.secret).toBe(' tok ');
    expect(savedConfig(p)).toStrictEqual({ gotifyUrl: 'https://g', notificationsPaused: false });
  });

  it('is not written again when it did not change', async () => {
    const p = await openPage({ token: 'tok' });
    await p.settings.updateSettings({ notificationsPaused: true });
    expect(p.host.calls.map((c) => c.command)).not.toContain('credentials|write');
  });

  it('leaves the file as it was when its write fails', async () => {
    const file = { config: { gotifyUrl: 'https://old', notificationsPaused: false } };
    const p = await openPage({ files: { 'settings.json': file }, token: 'old' });
    p.keyring.fail('credentials|write', 'keyring locked');
    await expect(
      p.settings.updateSettings({ gotifyUrl: 'https://new', clientToken: 'new' }),
    ).rejects.toBe('keyring locked');
    expect(savedConfig(p)).toStrictEqual(file.config);
    expect(p.keyring.secret).toBe('old');
  });

  it('reads as empty when the credential storage cannot be read, the settings loading all the same', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const file = { config: { gotifyUrl: 'https://g', themePreference: 'dark' } };
    const p = await openPage({ files: { 'settings.json': file }, token: 'ring-tok' });
    p.keyring.fail('credentials|read', 'The name org.freedesktop.secrets was not provided');

    expect(await p.settings.loadSettings()).toStrictEqual({
      ...defaults,
      gotifyUrl: 'https://g',
      themePreference: 'dark',
    });
    expect(p.settings.settingsTokenFailure()).toBe(
      'The name org.freedesktop.secrets was not provided',
    );
    expect(warn).toHaveBeenCalledWith(
      '[app]',
      'client token read failed:',
      'The name org.freedesktop.secrets was not provided',
    );
    // Other settings still save, the storage untouched; nothing lands in the file.
    await p.settings.updateSettings({ notificationsPaused: true });
    expect(savedConfig(p)).toStrictEqual({ ...file.config, notificationsPaused: true });
    expect(p.host.calls.filter((c) => c.command.startsWith('credentials|'))).toHaveLength(1);
  });

  it('keeps a legacy token in the file while the credential storage cannot be read', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const file = { config: { gotifyUrl: 'https://g', clientToken: 'file-tok' } };
    const p = await openPage({ files: { 'settings.json': file } });
    p.keyring.fail('credentials|read', 'no keyring');
    expect((await p.settings.loadSettings()).clientToken).toBe('file-tok');
    await p.settings.updateSettings({ notificationsPaused: true });
    expect(savedConfig(p)).toStrictEqual({ ...file.config, notificationsPaused: true });
  });

  it('records a failed write, and a later good write clears it', async () => {
    const p = await openPage({ token: 'old' });
    await p.settings.loadSettings();
    p.keyring.fail('credentials|write', 'keyring locked');
    await expect(p.settings.updateSettings({ clientToken: 'new' })).rejects.toBe('keyring locked');
    expect(p.settings.settingsTokenFailure()).toBe('keyring locked');
    p.keyring.fail('credentials|write', null);
    await p.settings.updateSettings({ clientToken: 'new' });
    expect(p.settings.settingsTokenFailure()).toBeNull();
    expect(p.keyring.secret).toBe('new');
  });

  it('is read once at load: a keyring that hangs afterwards does not hold up other updates', async () => {
    const p = await openPage({ token: 'tok' });
    await p.settings.loadSettings();
    p.host.handle('credentials|read', () => new Promise(() => undefined));
    const updated = await p.settings.updateSettings({ themePreference: 'light' });
    expect(updated).toMatchObject({ clientToken: 'tok', themePreference: 'light' });
    expect(p.host.calls.filter((c) => c.command === 'credentials|read')).toHaveLength(1);
  });

  it('is never asked for in the toast window', async () => {
    const file = { config: { gotifyUrl: 'https://g', clientToken: 'file-tok' } };
    const p = await openPage({
      label: 'toast',
      files: { 'settings.json': file },
      token: 'ring-tok',
    });
    expect(await p.settings.loadSettings()).toStrictEqual({ ...defaults, gotifyUrl: 'https://g' });
    expect(p.host.calls.filter((c) => c.command.startsWith('credentials|'))).toEqual([]);
    expect(savedConfig(p)).toStrictEqual(file.config);
  });
});

describe('updates', () => {
  it('keep both changes when two overlap', async () => {
    const p = await openPage();
    const first = p.settings.updateSettings({ notificationsPaused: true });
    const second = p.settings.updateSettings({ themePreference: 'dark' });
    await first;
    expect(await second).toStrictEqual({
      ...defaults,
      notificationsPaused: true,
      themePreference: 'dark',
    });
    expect(savedConfig(p)).toStrictEqual({
      gotifyUrl: '',
      notificationsPaused: true,
      themePreference: 'dark',
    });
  });

  it('save the file once each', async () => {
    const p = await openPage();
    await p.settings.updateSettings({ notificationsPaused: true });
    await p.settings.replaceSettings({ gotifyUrl: 'https://g' });
    expect(p.host.calls.filter((c) => c.command === 'store|save')).toHaveLength(2);
  });

  it('computed from the current settings, two quick flips both count', async () => {
    const p = await openPage();
    const flip = (now: Settings) => ({ notificationsPaused: !now.notificationsPaused });
    const first = p.settings.modifySettings(flip);
    const second = p.settings.modifySettings(flip);
    expect((await first).notificationsPaused).toBe(true);
    expect((await second).notificationsPaused).toBe(false);
    expect(savedConfig(p)).toMatchObject({ notificationsPaused: false });
  });

  it('go on after one failed', async () => {
    const p = await openPage();
    p.store.fail('store|save', 'disk full');
    await expect(p.settings.updateSettings({ notificationsPaused: true })).rejects.toBe(
      'disk full',
    );
    p.store.fail('store|save', null);
    expect(await p.settings.updateSettings({ themePreference: 'light' })).toMatchObject({
      themePreference: 'light',
    });
  });

  it.each([
    ['a setting', { notificationsPaused: true }],
    ['the server and its token', { gotifyUrl: 'https://new', clientToken: 'new' }],
  ])('that failed to save leave %s as before, also for the next save', async (_, change) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const file = { config: { gotifyUrl: 'https://old', notificationsPaused: false } };
    const p = await openPage({ files: { 'settings.json': file }, token: 'old' });
    await p.settings.loadSettings();
    p.store.fail('store|save', 'disk full');
    await expect(p.settings.updateSettings(change)).rejects.toBe('disk full');
    expect(p.keyring.secret).toBe('old');
    p.store.fail('store|save', null);
    expect(await p.settings.updateSettings({ themePreference: 'dark' })).toStrictEqual({
      ...defaults,
      gotifyUrl: 'https://old',
      clientToken: 'old',
      themePreference: 'dark',
    });
    expect(savedConfig(p)).toStrictEqual({ ...file.config, themePreference: 'dark' });
    expect(p.keyring.secret).toBe('old');
    expect(warn).not.toHaveBeenCalled();
  });

  it('that failed to save give the keyring its old token back even when the store refuses the undo', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const p = await openPage({ files: { 'settings.json': { config: {} } }, token: 'old' });
    await p.settings.loadSettings();
    p.store.fail('store|set', 'store gone');
    await expect(
      p.settings.updateSettings({ gotifyUrl: 'https://new', clientToken: 'new' }),
    ).rejects.toBe('store gone');
    expect(p.keyring.secret).toBe('old');
    expect(warn).toHaveBeenCalledTimes(1);
    expect(JSON.stringify(warn.mock.calls)).not.toMatch(/"(old|new)"/);
  });

  it('take the value read with the open for the first read only', async () => {
    const p = await openPage({
      files: { 'settings.json': { config: { gotifyUrl: 'https://a' } } },
    });
    const gets = () => p.host.calls.filter((c) => c.command === 'store|get').length;
    expect((await p.settings.loadSettings()).gotifyUrl).toBe('https://a');
    expect(gets()).toBe(1);
    await p.settings.updateSettings({ gotifyUrl: 'https://b' });
    expect(gets()).toBe(2);
    expect((await p.settings.loadSettings()).gotifyUrl).toBe('https://b');
    expect(gets()).toBe(3);
  });

  it('share a failed open with every later call', async () => {
    const p = await openPage();
    p.store.fail('store|load', 'the store file is not valid JSON');
    await expect(p.settings.loadSettings()).rejects.toBe('the store file is not valid JSON');
    p.store.fail('store|load', null);
    await expect(p.settings.updateSettings({})).rejects.toBe('the store file is not valid JSON');
    expect(p.host.calls.filter((c) => c.command === 'store|load')).toHaveLength(1);
  });
});

describe('isConfigured', () => {
  it.each([
    ['https://g', 'tok', true],
    ['   ', 'tok', false],
    ['https://g', '   ', true],
    ['https://g', '', false],
  ])('url %j with token %j gives %s', (gotifyUrl, clientToken, expected) => {
    expect(isConfigured({ ...defaults, gotifyUrl, clientToken })).toBe(expected);
  });
});
