// The local state in the store file "local_state.json" under "state", saved single flight.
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

export interface LocalStateStore {
  openLocalStateStore(): Promise<Store>;
  loadLocalState(): Promise<LocalState>;
  /** Ends once this state, or one asked for later, has been written. */
  saveLocalState(state: LocalState): Promise<void>;
  resetLocalState(): Promise<LocalState>;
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
  };
}

let pageLocalState: LocalStateStore | undefined;

function localStateOfThisPage(): LocalStateStore {
  pageLocalState ??= createLocalStateStore(() =>
    load(localStateFile, {
      autoSave: true,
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
