// Settings in the store file "settings.json" under "config", the client token apart in the
// platform's credential storage. Every load and write of a page runs through one queue, so two
// updates that overlap still both land: each is computed from the result of the one before.
import { currentLabel } from '@framework/core';
import { readCredential, writeCredential } from '@framework/credentials';
import { load, type Store } from '@framework/store';
import { logWarn } from '../shared/log';
import { openOnce } from './openOnce';
import { createSerialQueue } from './serialQueue';
import { defaultSettings, type Settings } from './settings';
import { layerSettings, readStoredConfig, withoutToken } from './settingsLayers';

export const settingsFile = 'settings.json';
const configKey = 'config';
/** Only this window is granted the credential storage; the others never see the token. */
const tokenWindow = 'main';

export interface TokenStorage {
  /** The token, or null when there is none. */
  read(): Promise<string | null>;
  /** An empty token removes the entry. */
  write(token: string): Promise<void>;
}

export interface SettingsStore {
  openSettingsStore(): Promise<Store>;
  loadSettings(): Promise<Settings>;
  updateSettings(partial: Partial<Settings>): Promise<Settings>;
  replaceSettings(settings: Partial<Settings>): Promise<Settings>;
}

interface Current {
  store: Store;
  stored: Partial<Settings>;
  /** What the credential storage holds ("" for none). */
  storedToken: string;
  settings: Settings;
}

export function createSettingsStore(options: {
  open: () => Promise<Store>;
  /** null in a window that may not reach the credential storage: its token stays empty. */
  tokens: TokenStorage | null;
}): SettingsStore {
  const { tokens } = options;
  const openSettingsStore = openOnce(options.open);
  const queue = createSerialQueue();

  async function current(): Promise<Current> {
    const store = await openSettingsStore();
    const stored = readStoredConfig(await store.get(configKey));
    const storedToken = tokens ? ((await tokens.read()) ?? '') : '';
    // A token left in the file by an older version counts only while the storage holds none.
    const legacyToken = stored.clientToken ?? '';
    const clientToken = tokens ? storedToken || legacyToken : '';
    return {
      store,
      stored,
      storedToken,
      settings: layerSettings(withoutToken(stored), { clientToken }),
    };
  }

  async function write(now: Current, result: Settings): Promise<void> {
    if (tokens && result.clientToken !== now.storedToken) await tokens.write(result.clientToken);
    // Without the storage the token cannot move, so a legacy one stays where it is.
    const legacy =
      !tokens && now.stored.clientToken !== undefined
        ? { clientToken: now.stored.clientToken }
        : {};
    await now.store.set(configKey, { ...withoutToken(result), ...legacy });
    await now.store.save();
  }

  // The token is a secret in the clear in the file: into the credential storage first, then
  // out of the file. A failure leaves the file as it was for the next start to retry.
  async function moveLegacyToken(now: Current): Promise<void> {
    if (!tokens || now.stored.clientToken === undefined) return;
    try {
      if (now.storedToken === '' && now.settings.clientToken !== '')
        await tokens.write(now.settings.clientToken);
      await now.store.set(configKey, withoutToken(now.stored));
      await now.store.save();
    } catch (error) {
      logWarn('app', 'moving the client token out of the settings file failed:', error);
    }
  }

  return {
    openSettingsStore,
    loadSettings: () =>
      queue(async () => {
        const now = await current();
        await moveLegacyToken(now);
        return now.settings;
      }),
    updateSettings: (partial) =>
      queue(async () => {
        const now = await current();
        const result = layerSettings(now.settings, partial);
        await write(now, result);
        return result;
      }),
    replaceSettings: (settings) =>
      queue(async () => {
        const now = await current();
        const result = layerSettings(settings);
        await write(now, result);
        return result;
      }),
  };
}

const credentialTokens: TokenStorage = { read: readCredential, write: writeCredential };

let pageSettings: SettingsStore | undefined;

function settingsOfThisPage(): SettingsStore {
  pageSettings ??= createSettingsStore({
    open: () =>
      load(settingsFile, {
        autoSave: true,
        defaults: { [configKey]: withoutToken(defaultSettings) },
      }),
    tokens: currentLabel() === tokenWindow ? credentialTokens : null,
  });
  return pageSettings;
}

export const openSettingsStore = (): Promise<Store> => settingsOfThisPage().openSettingsStore();
export const loadSettings = (): Promise<Settings> => settingsOfThisPage().loadSettings();
export const updateSettings = (partial: Partial<Settings>): Promise<Settings> =>
  settingsOfThisPage().updateSettings(partial);
export const replaceSettings = (settings: Partial<Settings>): Promise<Settings> =>
  settingsOfThisPage().replaceSettings(settings);
