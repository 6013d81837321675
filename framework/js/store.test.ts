import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { getStore, load, loadWith } from './store';
import { installFakeHost, type FakeHost } from './testing';

describe('store', () => {
  let host: FakeHost;

  beforeEach(() => {
    host = installFakeHost('main');
    host.handle('store|load', (args) => args.path);
    host.handle('store|set', () => null);
  });

  afterEach(() => host.uninstall());

  it('sends a key set to undefined without a value, so the host removes it', async () => {
    const store = await load('settings.json', { autoSave: true });
    await store.set('a', undefined);
    await store.set('b', null);
    expect(host.calls.slice(1)).toEqual([
      { command: 'store|set', args: { path: 'settings.json', key: 'a' } },
      { command: 'store|set', args: { path: 'settings.json', key: 'b', value: null } },
    ]);
  });

  it('tells an absent key from a stored null', async () => {
    host.handle('store|get', (args) => (args.key === 'n' ? { value: null } : {}));
    const store = await load('s.json');
    expect(await store.get('n')).toBeNull();
    expect(await store.get('missing')).toBeUndefined();
  });

  it('sends a load and its read together, and fails with the load where it fails', async () => {
    let answerLoad = () => {};
    host.handle(
      'store|load',
      (args) => new Promise((done) => (answerLoad = () => done(args.path))),
    );
    host.handle('store|get', (args) => (args.key === 'config' ? { value: { a: 1 } } : {}));
    const loading = loadWith('s.json', 'config', { autoSave: false });
    expect(host.calls.map((c) => c.command)).toEqual(['store|load', 'store|get']);
    answerLoad();
    const { store, value } = await loading;
    expect([store.name, value]).toEqual(['s.json', { a: 1 }]);

    host.handle('store|load', (args) => args.path);
    expect((await loadWith('s.json', 'missing')).value).toBeUndefined();

    host.handle('store|load', () => Promise.reject('the store file is not valid JSON'));
    host.handle('store|get', () => Promise.reject('the store s.json is not loaded'));
    await expect(loadWith('s.json', 'config')).rejects.toBe('the store file is not valid JSON');
  });

  it('finds a store only once it is loaded', async () => {
    host.handle('store|get_store', (args) =>
      args.path === 'settings.json' ? 'settings.json' : null,
    );
    expect((await getStore('settings.json'))?.name).toBe('settings.json');
    expect(await getStore('other.json')).toBeNull();
  });
});
