import './styles.css';
import { openGotifyStream } from './client/stream';
import { isToastWindow } from './entry';
import { loadSettings } from './store/settingsStore';
import { beginEarlyStart } from './sync/earlyStart';

const root = document.getElementById('root');
if (root) {
  const toast = isToastWindow(window.location.hash);
  root.dataset.window = toast ? 'toast' : 'main';
  // Each window loads only its own root: the toast window never parses the main window's screens.
  if (toast) void import('./toast/mountToast').then(({ mount }) => mount(root));
  else {
    // The settings and the stream's handshake need none of the screens' code: they run while
    // it loads.
    const early = beginEarlyStart({ loadSettings, openStream: openGotifyStream });
    void import('./mountMain').then(({ mount }) => mount(root, early));
  }
}
