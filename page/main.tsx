import './styles.css';
import { isToastWindow } from './entry';

const root = document.getElementById('root');
if (root) {
  const toast = isToastWindow(window.location.hash);
  root.dataset.window = toast ? 'toast' : 'main';
  // Each window loads only its own root: the toast window never parses the main window's screens.
  const loading = toast ? import('./toast/mountToast') : import('./mountMain');
  void loading.then(({ mount }) => mount(root));
}
