import { useEffect, useMemo, useState, type ComponentType } from 'react';
import { hostMainAppDeps, type MainAppSeams } from './hostDeps';
import { createMainApp, type MainAppController } from './mainApp';
import { MainArea, type MainAreaScreens } from './MainArea';
import { shellProps, type ShellProps } from './screenProps';
import { useDrawnState } from './useDrawnState';
import { useGarbageRelease } from './useGarbageRelease';

/** The screens drawn around and inside the main area. */
export interface MainScreens<Filter> extends MainAreaScreens<Filter> {
  Shell: ComponentType<ShellProps>;
}

export interface MainAppViewProps<Filter> {
  app: MainAppController<Filter>;
  screens: MainScreens<Filter>;
}

/** Draws the controller's state (the controller is started by whoever made it). */
export function MainAppView<F>({ app, screens }: MainAppViewProps<F>) {
  const state = useDrawnState(app);
  useGarbageRelease(state.messages);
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
