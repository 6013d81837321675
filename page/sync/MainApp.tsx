import { useEffect, useState, useSyncExternalStore, type ComponentType } from 'react';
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

/** Draws the controller's state; the controller runs while this is mounted. */
export function MainAppView<F>({ app, screens }: MainAppViewProps<F>) {
  const state = useSyncExternalStore(app.subscribe, app.getState);
  useEffect(() => app.start(), [app]);
  const { Shell } = screens;
  return (
    <Shell {...shellProps(state, app.actions)}>
      <MainArea state={state} actions={app.actions} screens={screens} />
    </Shell>
  );
}

export interface MainAppProps<Filter> {
  seams: MainAppSeams;
  screens: MainScreens<Filter>;
  /** The feed's filter before the user sets one. */
  initialFilter: Filter;
}

/** The main window's root: the controller over the host, drawn with the given screens. */
export function MainApp<F>({ seams, screens, initialFilter }: MainAppProps<F>) {
  const [app] = useState(() => createMainApp(hostMainAppDeps(seams), initialFilter));
  return <MainAppView app={app} screens={screens} />;
}
