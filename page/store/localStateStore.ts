// The local state in the store file "local_state.json" under "state", saved single flight.
// Beside it, under "staleRows", the ids of messages deleted on the server whose database rows
// could not be removed yet: the next start removes them. Under "server", the normalised address
// of the server the markers and the message database hold messages of.
import { load, type Store } from '@framework/store';
import {
  emptyLocalState,
  fromStoredLocalState,
  toStoredLocalState,
  type LocalState,
} from './localState';
import { openOnce } from './openOnce';
import { createSingleFlight } from './singleFlight';

export const localStateFile = 'local_state.json';
const stateKey = 'state';
const staleRowsKey = 'staleRows';
const serverKey = 'server';

export interface LocalStateStore {
  openLocalStateStore(): Promise<Store>;
  loadLocalState(): Promise<LocalState>;
  /** Ends once this state, or one asked for later, has been written. */
  saveLocalState(state: LocalState): Promise<void>;
  resetLocalState(): Promise<LocalState>;
  loadStaleRowIds(): Promise<number[]>;
  saveStaleRowIds(ids: readonly number[]): Promise<void>;
  /** The server the stored messages belong to; null when none is recorded. */
  loadDataServer(): Promise<string | null>;
  saveDataServer(server: string): Promise<void>;
}

export function createLocalStateStore(open: () => Promise<Store>): LocalStateStore {
  const openLocalStateStore = openOnce(open);
  const saveLocalState = createSingleFlight(async (state: LocalState) => {
    const store = await openLocalStateStore();
    await store.set(stateKey, toStoredLocalState(state));
    await store.save();
  });
  return {
    openLocalStateStore,
    async loadLocalState() {
      const store = await openLocalStateStore();
      return fromStoredLocalState(await store.get(stateKey));
    },
    saveLocalState,
    async resetLocalState() {
      await saveLocalState(emptyLocalState);
      return emptyLocalState;
    },
    async loadStaleRowIds() {
      const store = await openLocalStateStore();
      const ids: unknown = await store.get(staleRowsKey);
      return Array.isArray(ids) ? ids.filter((id): id is number => Number.isSafeInteger(id)) : [];
    },
    async saveStaleRowIds(ids) {
      const store = await openLocalStateStore();
      await store.set(staleRowsKey, ids.length > 0 ? [...ids] : undefined);
      await store.save();
    },
    async loadDataServer() {
      const store = await openLocalStateStore();
      const server: unknown = await store.get(serverKey);
      return typeof server === 'string' && server !== '' ? server : null;
    },
    async saveDataServer(server) {
      const store = await openLocalStateStore();
      await store.set(serverKey, server);
      await store.save();
    },
  };
}

let pageLocalState: LocalStateStore | undefined;

function localStateOfThisPage(): LocalStateStore {
  pageLocalState ??= createLocalStateStore(() =>
    load(localStateFile, {
      autoSave: false,
      defaults: { [stateKey]: toStoredLocalState(emptyLocalState) },
    }),
  );
  return pageLocalState;
}

export const openLocalStateStore = (): Promise<Store> =>
  localStateOfThisPage().openLocalStateStore();
export const loadLocalState = (): Promise<LocalState> => localStateOfThisPage().loadLocalState();
export const saveLocalState = (state: LocalState): Promise<void> =>
  localStateOfThisPage().saveLocalState(state);
export const resetLocalState = (): Promise<LocalState> => localStateOfThisPage().resetLocalState();
export const loadStaleRowIds = (): Promise<number[]> => localStateOfThisPage().loadStaleRowIds();
export const saveStaleRowIds = (ids: readonly number[]): Promise<void> =>
  localStateOfThisPage().saveStaleRowIds(ids);
export const loadDataServer = (): Promise<string | null> => localStateOfThisPage().loadDataServer();
export const saveDataServer = (server: string): Promise<void> =>
  localStateOfThisPage().saveDataServer(server);
