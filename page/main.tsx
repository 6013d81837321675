import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './styles.css';
import { isToastWindow } from './entry';
import { createMainAppSeams } from './mainSeams';
import { AppShell } from './screens/AppShell';
import { createControlledFeed } from './screens/ControlledFeed';
import { emptyFeedFilter, type FeedFilter } from './screens/feedFilter';
import { SettingsPanel } from './screens/settings/SettingsPanel';
import { MainApp, type MainScreens } from './sync/MainApp';
import { ToastWindow } from './toast/ToastWindow';

function mainWindow() {
  const screens: MainScreens<FeedFilter> = {
    Shell: AppShell,
    Feed: createControlledFeed(),
    Settings: SettingsPanel,
  };
  return <MainApp seams={createMainAppSeams()} screens={screens} initialFilter={emptyFeedFilter} />;
}

const root = document.getElementById('root');
if (root) {
  const toast = isToastWindow(window.location.hash);
  root.dataset.window = toast ? 'toast' : 'main';
  createRoot(root).render(<StrictMode>{toast ? <ToastWindow /> : mainWindow()}</StrictMode>);
}
