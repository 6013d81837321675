// Settings in the store file "settings.json" under "config", the client token apart in the
// platform's credential storage. Every load and write of a page runs through one queue, so two
// updates that overlap still both land: each is computed from the result of the one before.
// The credential storage is read at load only and then remembered: a locked or missing keyring
// stalls or fails the load of the token, never an update of another setting.
import { currentLabel } from '@framework/core';
import { readCredential, writeCredential } from '@framework/credentials';
import { loadWith, type Store } from '@framework/store';
import { logWarn } from '../shared/log';
import { openOnce } from './openOnce';
import { createSerialQueue } from './serialQueue';
import { defaultSettings, type Settings } from './settings';
import { layerSettings, readStoredConfig, untouchedBy, withoutToken } from './settingsLayers';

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
  /** Without a readable credential storage the settings load all the same, token empty. */
  loadSettings(): Promise<Settings>;
  updateSettings(partial: Partial<Settings>): Promise<Settings>;
  /** An update computed from the settings current at its turn in the queue. */
  modifySettings(change: (current: Settings) => Partial<Settings>): Promise<Settings>;
  replaceSettings(settings: Partial<Settings>): Promise<Settings>;
  /** Why the token could not be read or stored the last time that was tried; null when it could. */
  tokenFailure(): unknown;
}

interface Current {
  store: Store;
  /** The value under "config" as the host holds it. */
  raw: unknown;
  stored: Partial<Settings>;
  /** Hand-edited values of the wrong kind: unread, but kept in the file. */
  rejected: Record<string, unknown>;
  settings: Settings;
}

export function createSettingsStore(options: {
  /** Opens the file and reads its "config" value with it. */
  open: () => Promise<{ store: Store; value: unknown }>;
  /** null in a window that may not reach the credential storage: its token stays empty. */
  tokens: TokenStorage | null;
}): SettingsStore {
  const { tokens } = options;
  /** The value read with the open, for the first read: nothing can have written since. */
  let readWithOpen: { value: unknown } | null = null;
  const openSettingsStore = openOnce(async () => {
    const { store, value } = await options.open();
    readWithOpen = { value };
    return store;
  });
  const queue = createSerialQueue();
  /** What the credential storage holds ("" for none); null until a read or write succeeded. */
  let storedToken: string | null = null;
  let failure: unknown = null;

  async function readToken(): Promise<void> {
    if (!tokens) return;
    try {
      storedToken = (await tokens.read()) ?? '';
      failure = null;
    } catch (error) {
      storedToken = null;
      failure = error;
      logWarn('app', 'client token read failed:', error);
    }
  }

  async function writeToken(token: string): Promise<void> {
    if (!tokens) return;
    try {
      await tokens.write(token);
    } catch (error) {
      failure = error;
      throw error;
    }
    storedToken = token;
    failure = null;
  }

  async function current(): Promise<Current> {
    const store = await openSettingsStore();
    const first = readWithOpen;
    readWithOpen = null;
    const raw = first ? first.value : await store.get(configKey);
    const { config: stored, rejected } = readStoredConfig(raw);
    // A token left in the file by an older version counts only while the storage holds none.
    const legacyToken = stored.clientToken ?? '';
    const clientToken = tokens ? storedToken || legacyToken : '';
    const settings = layerSettings(withoutToken(stored), { clientToken });
    return { store, raw, stored, rejected, settings };
  }

  async function write(
    now: Current,
    result: Settings,
    kept: Record<string, unknown>,
  ): Promise<void> {
    // Compared with what the storage holds, so a legacy token moves there; with the storage
    // unreadable, only a token the user changed is written.
    const known = storedToken ?? now.settings.clientToken;
    const tokenChanged = tokens !== null && result.clientToken !== known;
    if (tokenChanged) await writeToken(result.clientToken);
    // Until the storage holds the token, a legacy one stays where it is.
    const legacy =
      (!tokens || storedToken === null) && now.stored.clientToken !== undefined
        ? { clientToken: now.stored.clientToken }
        : {};
    try {
      await now.store.set(configKey, { ...kept, ...withoutToken(result), ...legacy });
      await now.store.save();
    } catch (error) {
      await undoWrite(now, tokenChanged ? known : null);
      throw error;
    }
  }

  // The host keeps a value it was given even when the file could not be saved: it gets the old
  // one back, or the next save of another setting would write the failed change. A token that
  // went to the storage first goes back too, so the save changed nothing.
  // Each undo on its own: a store that refuses must not leave the new token in the keyring
  // beside the old settings.
  async function undoWrite(now: Current, previousToken: string | null): Promise<void> {
    try {
      await now.store.set(configKey, now.raw);
    } catch (error) {
      logWarn('app', 'undoing a failed settings save failed:', error);
    }
    if (previousToken === null) return;
    try {
      await writeToken(previousToken);
    } catch (error) {
      logWarn('app', 'giving the credential storage its old token back failed:', error);
    }
  }

  // The token is a secret in the clear in the file: into the credential storage first, then
  // out of the file. A failure leaves the file as it was for the next start to retry.
  async function moveLegacyToken(now: Current): Promise<void> {
    if (!tokens || storedToken === null || now.stored.clientToken === undefined) return;
    try {
      if (storedToken === '' && now.settings.clientToken !== '')
        await writeToken(now.settings.clientToken);
      await now.store.set(configKey, { ...now.rejected, ...withoutToken(now.stored) });
      await now.store.save();
    } catch (error) {
      logWarn('app', 'moving the client token out of the settings file failed:', error);
    }
  }

  // A replace keeps nothing of the stored object; an update keeps what it does not change.
  async function update(
    change: (current: Settings) => Partial<Settings>,
    replacing = false,
  ): Promise<Settings> {
    // An update before any load reads the storage once; after a failed read it does not try
    // again, so a broken keyring fails only the load.
    await openSettingsStore();
    if (tokens && storedToken === null && failure === null) await readToken();
    const now = await current();
    const layer = change(now.settings);
    const result = replacing ? layerSettings(layer) : layerSettings(now.settings, layer);
    await write(now, result, replacing ? {} : untouchedBy(now.rejected, layer));
    return result;
  }

  return {
    openSettingsStore,
    loadSettings: () =>
      queue(async () => {
        // The keyring's answer is not needed to open the file, nor the other way round.
        await Promise.all([openSettingsStore(), readToken()]);
        const now = await current();
        const rejected = Object.keys(now.rejected);
        if (rejected.length > 0)
          logWarn('app', 'settings of the wrong kind read as unset:', rejected.join(', '));
        await moveLegacyToken(now);
        return now.settings;
      }),
    updateSettings: (partial) => queue(() => update(() => partial)),
    modifySettings: (change) => queue(() => update(change)),
    replaceSettings: (settings) => queue(() => update(() => settings, true)),
    tokenFailure: () => failure,
  };
}

const credentialTokens: TokenStorage = { read: readCredential, write: writeCredential };

let pageSettings: SettingsStore | undefined;

function settingsOfThisPage(): SettingsStore {
  pageSettings ??= createSettingsStore({
    open: () =>
      loadWith(settingsFile, configKey, {
        autoSave: false,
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
export const modifySettings = (
  change: (current: Settings) => Partial<Settings>,
): Promise<Settings> => settingsOfThisPage().modifySettings(change);
export const replaceSettings = (settings: Partial<Settings>): Promise<Settings> =>
  settingsOfThisPage().replaceSettings(settings);
export const settingsTokenFailure = (): unknown => settingsOfThisPage().tokenFailure();
