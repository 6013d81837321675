// The main window's controller: a state snapshot with listeners for the screen, and the actions
// the screens call. Started when the window's root mounts, stopped when it unmounts.
import type { MainAppDeps } from './deps';
import { createRuntime, type MainAppActions, type Runtime } from './runtime';
import { createStateCell } from './stateCell';
import { initialMainAppState, unreadCountOf, type MainAppState } from './state';

export type { MainAppActions } from './runtime';

export interface MainAppController<Filter> {
  getState(): MainAppState<Filter>;
  subscribe(listener: () => void): () => void;
  /** The actions of the running controller. */
  readonly actions: MainAppActions<Filter>;
  /** Starts loading, connecting and listening; gives the stop, after which nothing changes. */
  start(): () => void;
}

export function createMainApp<Filter>(
  deps: MainAppDeps,
  initialFilter: Filter,
): MainAppController<Filter> {
  const initial = () => initialMainAppState(initialFilter, deps.now());
  const cell = createStateCell<MainAppState<Filter>>(initial(), (next, previous) =>
    next.messages === previous.messages && next.localState === previous.localState
      ? next
      : { ...next, unreadCount: unreadCountOf(next.messages, next.localState) },
  );
  let runtime: Runtime<Filter> = createRuntime(deps, cell);
  let used = false;

  return {
    getState: cell.get,
    subscribe: cell.subscribe,
    get actions() {
      return runtime.actions;
    },
    start() {
      // A root mounted again (as React's strict mode does) starts afresh.
      if (used) {
        cell.set(initial());
        runtime = createRuntime(deps, cell);
      }
      used = true;
      const started = runtime;
      started.start();
      return () => started.stop();
    },
  };
}
