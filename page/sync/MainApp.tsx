import {
  useEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type ComponentType,
} from 'react';
import { drawnSnapshots } from './drawnState';
import { animationFrames, handlingUserInput, subscribePerFrame } from './frameBatch';
import { hostMainAppDeps, type MainAppSeams } from './hostDeps';
import { createMainApp, type MainAppController } from './mainApp';
import { MainArea, type MainAreaScreens } from './MainArea';
import { shellProps, type ShellProps } from './screenProps';

/** The screens drawn around and inside the main area. */
export interface MainScreens<Filter> extends MainAreaScreens<Filter> {
  Shell: ComponentType<ShellProps>;
}

export interface MainAppViewProps<Filter> {
  app: MainAppController<Filter>;
  screens: MainScreens<Filter>;
}

function subscribeVisibility(changed: () => void): () => void {
  document.addEventListener('visibilitychange', changed);
  return () => document.removeEventListener('visibilitychange', changed);
}

const pageVisible = () => document.visibilityState !== 'hidden';

/**
 * Draws the controller's state (the controller is started by whoever made it). While the window is
 * hidden (in the tray, where it spends most of its life) the drawing waits: messages that arrive
 * then cost no rendering on their way to the notification, and the window draws the newest state
 * the moment it shows. A burst of changes draws once per frame, and a change the view on screen
 * does not show (the store's count behind closed settings) is not drawn.
 */
export function MainAppView<F>({ app, screens }: MainAppViewProps<F>) {
  const subscribe = useMemo(
    () => subscribePerFrame(app.subscribe, animationFrames, handlingUserInput),
    [app],
  );
  const getDrawn = useMemo(() => drawnSnapshots(app.getState), [app]);
  const live = useSyncExternalStore(subscribe, getDrawn);
  const visible = useSyncExternalStore(subscribeVisibility, pageVisible);
  const drawn = useRef(live);
  if (visible) drawn.current = live;
  const state = drawn.current;
  const { Shell } = screens;
  return useMemo(
    () => (
      <Shell {...shellProps(state, app.actions)}>
        <MainArea state={state} actions={app.actions} screens={screens} />
      </Shell>
    ),
    [Shell, state, app.actions, screens],
  );
}

export interface MainAppProps<Filter> {
  seams: MainAppSeams;
  screens: MainScreens<Filter>;
  /** The feed's filter before the user sets one. */
  initialFilter: Filter;
}

/** A root that makes the controller over the host, runs it while mounted and draws it. */
export function MainApp<F>({ seams, screens, initialFilter }: MainAppProps<F>) {
  const [app] = useState(() => createMainApp(hostMainAppDeps(seams), initialFilter));
  useEffect(() => app.start(), [app]);
  return <MainAppView app={app} screens={screens} />;
}
