// The controller's state as an external store: one snapshot, replaced whole, with listeners.
export type StatePatch<S> = Partial<S> | ((state: S) => Partial<S>);

export interface StateCell<S> {
  get(): S;
  set(patch: StatePatch<S>): void;
  subscribe(listener: () => void): () => void;
}

/** `derive` completes every new snapshot (values computed from others). */
export function createStateCell<S>(initial: S, derive: (next: S, previous: S) => S): StateCell<S> {
  let state = initial;
  const listeners = new Set<() => void>();
  return {
    get: () => state,
    set(patch) {
      const previous = state;
      const changes = typeof patch === 'function' ? patch(previous) : patch;
      state = derive({ ...previous, ...changes }, previous);
      for (const listener of [...listeners]) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
