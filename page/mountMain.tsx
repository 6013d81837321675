// The main window's root: the controller with its screens and seams.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { createMainAppSeams } from './mainSeams';
import { AppShell } from './screens/AppShell';
import { createControlledFeed } from './screens/ControlledFeed';
import { emptyFeedFilter, type FeedFilter } from './screens/feedFilter';
import { SettingsPanel } from './screens/settings/SettingsPanel';
import type { EarlyStart } from './sync/earlyStart';
import { hostMainAppDeps } from './sync/hostDeps';
import { MainAppView, type MainScreens } from './sync/MainApp';
import { createMainApp } from './sync/mainApp';

export function mount(root: HTMLElement, early: EarlyStart): void {
  const screens: MainScreens<FeedFilter> = {
    Shell: AppShell,
    Feed: createControlledFeed(),
    Settings: SettingsPanel,
  };
  // Started before the first drawing: loading the settings and connecting wait for nothing. The
  // window lives as long as the program, so the controller is never stopped.
  const app = createMainApp(hostMainAppDeps(createMainAppSeams(), early), emptyFeedFilter);
  app.start();
  createRoot(root).render(
    <StrictMode>
      <MainAppView app={app} screens={screens} />
    </StrictMode>,
  );
}
