import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { serveFakeStore, type FakeStore } from '@framework/fakeStore';
import { load } from '@framework/store';
import { installFakeHost, type FakeHost } from '@framework/testing';
import { createLocalStateStore, localStateFile } from './localStateStore';

describe('local state store', () => {
  let host: FakeHost;
  let store: FakeStore;

  const open = () =>
    load(localStateFile, {
      autoSave: false,
      defaults: { state: { pinned: [], dismissed: [], read: [] } },
    });

  beforeEach(() => {
    host = installFakeHost('main');
    store = serveFakeStore(host);
  });

  afterEach(() => host.uninstall());

  it('starts empty and writes the sorted lists under "state"', async () => {
    const local = createLocalStateStore(open);
    const loaded = await local.loadLocalState();
    expect([loaded.pinnedIds.size, loaded.dismissedIds.size, loaded.readIds.size]).toEqual([
      0, 0, 0,
    ]);

    await local.saveLocalState({
      pinnedIds: new Set([12, 3]),
      dismissedIds: new Set(),
      readIds: new Set([100, 9, 10]),
    });
    expect(store.files.get(localStateFile)).toStrictEqual({
      state: { pinned: [3, 12], dismissed: [], read: [9, 10, 100] },
    });
  });

  it('resets to empty sets once they are written', async () => {
    store.files.set(localStateFile, { state: { pinned: [1], dismissed: [2], read: [3] } });
    const local = createLocalStateStore(open);
    const reset = await local.resetLocalState();
    expect([reset.pinnedIds.size, reset.dismissedIds.size, reset.readIds.size]).toEqual([0, 0, 0]);
    expect(store.files.get(localStateFile)).toStrictEqual({
      state: { pinned: [], dismissed: [], read: [] },
    });
  });

  it('saves the file once per save', async () => {
    const local = createLocalStateStore(open);
    await local.saveLocalState({
      pinnedIds: new Set([1]),
      dismissedIds: new Set(),
      readIds: new Set(),
    });
    expect(host.calls.filter((c) => c.command === 'store|save')).toHaveLength(1);
  });

  it('keeps the stale row ids beside the markers until they are cleared', async () => {
    const local = createLocalStateStore(open);
    expect(await local.loadStaleRowIds()).toEqual([]);
    await local.saveStaleRowIds([7, 9]);
    expect(store.files.get(localStateFile)).toMatchObject({ staleRows: [7, 9] });
    expect(await local.loadStaleRowIds()).toEqual([7, 9]);
    await local.saveStaleRowIds([]);
    expect(store.files.get(localStateFile)).not.toHaveProperty('staleRows');
  });

  it('reads stale row ids and the server of a hand-edited file as what it can use', async () => {
    store.files.set(localStateFile, { staleRows: [3, 'x', 2.5, 4], server: 42 });
    const local = createLocalStateStore(open);
    expect(await local.loadStaleRowIds()).toEqual([3, 4]);
    expect(await local.loadDataServer()).toBeNull();
  });

  it('keeps the server of the stored messages beside the markers', async () => {
    const local = createLocalStateStore(open);
    expect(await local.loadDataServer()).toBeNull();
    await local.saveDataServer('https://gotify.lan');
    expect(store.files.get(localStateFile)).toMatchObject({ server: 'https://gotify.lan' });
  });

  it('rejects a save with the store error', async () => {
    const local = createLocalStateStore(open);
    store.fail('store|save', 'disk full');
    await expect(
      local.saveLocalState({
        pinnedIds: new Set([1]),
        dismissedIds: new Set(),
        readIds: new Set(),
      }),
    ).rejects.toBe('disk full');
  });
});
