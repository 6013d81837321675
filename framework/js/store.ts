// Key-value stores persisted by the host as JSON files in the application's configuration
// folder. Every window that loads a file shares the host's one copy of it.
import { invoke } from './core';

export interface StoreOptions {
  /** Saves on its own shortly after each change. */
  autoSave?: boolean;
  /** The content while the file does not exist yet, and what `reset` goes back to. */
  defaults?: Record<string, unknown>;
}

export class Store {
  private constructor(readonly name: string) {}

  /** Loads the store file `name` (a plain file name); a loaded store is shared, not re-read. */
  static async load(name: string, options: StoreOptions = {}): Promise<Store> {
    return new Store(await invoke<string>('store|load', { path: name, options }));
  }

  /**
   * Loads the store file `name` and reads `key` from it: both go to the host at once, which
   * answers them in order, so the read takes no round trip of its own. Fails as the load does.
   */
  static async loadWith<T>(
    name: string,
    key: string,
    options: StoreOptions = {},
  ): Promise<{ store: Store; value: T | undefined }> {
    const loading = Store.load(name, options);
    const reading = invoke<{ value?: T }>('store|get', { path: name, key });
    // Where the load fails, the read fails with it: the load's error is the one that tells why.
    reading.catch(() => undefined);
    const store = await loading;
    return { store, value: (await reading).value };
  }

  /** The store `name` if some window loaded it already. */
  static async existing(name: string): Promise<Store | null> {
    const loaded = await invoke<string | null>('store|get_store', { path: name });
    return loaded === null ? null : new Store(loaded);
  }

  /** The key's value, or undefined when the key does not exist. */
  async get<T>(key: string): Promise<T | undefined> {
    const found = await invoke<{ value?: T }>('store|get', { path: this.name, key });
    return found.value;
  }

  /** Setting a key to undefined removes it. */
  set(key: string, value: unknown): Promise<void> {
    const args = value === undefined ? { path: this.name, key } : { path: this.name, key, value };
    return invoke<void>('store|set', args);
  }

  has(key: string): Promise<boolean> {
    return invoke<boolean>('store|has', { path: this.name, key });
  }

  /** True when the key existed. */
  delete(key: string): Promise<boolean> {
    return invoke<boolean>('store|delete', { path: this.name, key });
  }

  clear(): Promise<void> {
    return invoke<void>('store|clear', { path: this.name });
  }

  /** Back to the default content. */
  reset(): Promise<void> {
    return invoke<void>('store|reset', { path: this.name });
  }

  keys(): Promise<string[]> {
    return invoke<string[]>('store|keys', { path: this.name });
  }

  values<T = unknown>(): Promise<T[]> {
    return invoke<T[]>('store|values', { path: this.name });
  }

  entries<T = unknown>(): Promise<Array<[string, T]>> {
    return invoke<Array<[string, T]>>('store|entries', { path: this.name });
  }

  length(): Promise<number> {
    return invoke<number>('store|length', { path: this.name });
  }

  /** The file's content replaces what the host holds in memory. */
  reload(): Promise<void> {
    return invoke<void>('store|reload', { path: this.name });
  }

  save(): Promise<void> {
    return invoke<void>('store|save', { path: this.name });
  }
}

export function load(name: string, options: StoreOptions = {}): Promise<Store> {
  return Store.load(name, options);
}

export function loadWith<T>(
  name: string,
  key: string,
  options: StoreOptions = {},
): Promise<{ store: Store; value: T | undefined }> {
  return Store.loadWith(name, key, options);
}

export function getStore(name: string): Promise<Store | null> {
  return Store.existing(name);
}
