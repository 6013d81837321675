// A stand-in for the host's store service in page tests: one in-memory copy per file, values
// passed through JSON as the bridge does, and a key set without a value removed.
import type { FakeHost } from './testing';

type Content = Record<string, unknown>;

export interface FakeStore {
  /** The files as last saved, by name; seed one to start from an existing file. */
  files: Map<string, Content>;
  /** Every later call of `command` (e.g. "store|save") fails with `error`; null heals it. */
  fail(command: string, error: string | null): void;
}

const commands = [
  'load',
  'get_store',
  'get',
  'set',
  'has',
  'delete',
  'clear',
  'reset',
  'keys',
  'values',
  'entries',
  'length',
  'reload',
  'save',
] as const;

function throughJson<T>(value: T): T {
  return JSON.parse(JSON.stringify(value)) as T;
}

export function serveFakeStore(host: FakeHost, files: Record<string, Content> = {}): FakeStore {
  const saved = new Map(
    Object.entries(files).map(([name, content]) => [name, throughJson(content)]),
  );
  const loaded = new Map<string, { content: Content; defaults: Content }>();
  const failures = new Map<string, string>();

  const opened = (name: string) => {
    const store = loaded.get(name);
    if (!store) throw `the store ${name} is not loaded`;
    return store;
  };

  const run: Record<(typeof commands)[number], (name: string, args: Content) => unknown> = {
    load(name, args) {
      if (!loaded.has(name)) {
        const options = (args.options ?? {}) as { defaults?: Content };
        const defaults = throughJson(options.defaults ?? {});
        loaded.set(name, { content: throughJson(saved.get(name) ?? defaults), defaults });
      }
      return name;
    },
    get_store: (name) => (loaded.has(name) ? name : null),
    get(name, args) {
      const { content } = opened(name);
      const key = String(args.key);
      return key in content ? { value: throughJson(content[key]) } : {};
    },
    set(name, args) {
      const { content } = opened(name);
      const key = String(args.key);
      if ('value' in args) content[key] = throughJson(args.value);
      else delete content[key];
      return null;
    },
    has: (name, args) => String(args.key) in opened(name).content,
    delete(name, args) {
      const { content } = opened(name);
      const key = String(args.key);
      const existed = key in content;
      delete content[key];
      return existed;
    },
    clear(name) {
      opened(name).content = {};
      return null;
    },
    reset(name) {
      const store = opened(name);
      store.content = throughJson(store.defaults);
      return null;
    },
    keys: (name) => Object.keys(opened(name).content),
    values: (name) => throughJson(Object.values(opened(name).content)),
    entries: (name) => throughJson(Object.entries(opened(name).content)),
    length: (name) => Object.keys(opened(name).content).length,
    reload(name) {
      const store = opened(name);
      store.content = throughJson(saved.get(name) ?? store.defaults);
      return null;
    },
    save(name) {
      saved.set(name, throughJson(opened(name).content));
      return null;
    },
  };

  for (const command of commands) {
    const full = `store|${command}`;
    host.handle(full, (args) => {
      const failure = failures.get(full);
      if (failure !== undefined) throw failure;
      return run[command](String(args.path), args);
    });
  }

  return {
    files: saved,
    fail(command, error) {
      if (error === null) failures.delete(command);
      else failures.set(command, error);
    },
  };
}
