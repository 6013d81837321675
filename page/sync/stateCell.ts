// The controller's state as an external store: one snapshot, replaced whole, with listeners.
export type StatePatch<S> = Partial<S> | ((state: S) => Partial<S>);

export interface StateCell<S> {
  get(): S;
  set(patch: StatePatch<S>): void;
  subscribe(listener: () => void): () => void;
}

function holdsAlready<S>(state: S, changes: Partial<S>): boolean {
  return (Object.keys(changes) as (keyof S)[]).every((key) => Object.is(state[key], changes[key]));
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
      // A patch of the values already held tells nobody: each notice may cost the window a draw.
      if (holdsAlready(previous, changes)) return;
      state = derive({ ...previous, ...changes }, previous);
      for (const listener of [...listeners]) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
