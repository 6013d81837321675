// The main window's root: the controller with its screens and seams.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { createMainAppSeams } from './mainSeams';
import { AppShell } from './screens/AppShell';
import { createControlledFeed } from './screens/ControlledFeed';
import { emptyFeedFilter, type FeedFilter } from './screens/feedFilter';
import { SettingsPanel } from './screens/settings/SettingsPanel';
import { MainApp, type MainScreens } from './sync/MainApp';

export function mount(root: HTMLElement): void {
  const screens: MainScreens<FeedFilter> = {
    Shell: AppShell,
    Feed: createControlledFeed(),
    Settings: SettingsPanel,
  };
  createRoot(root).render(
    <StrictMode>
      <MainApp seams={createMainAppSeams()} screens={screens} initialFilter={emptyFeedFilter} />
    </StrictMode>,
  );
}
