import './styles.css';
import { isToastWindow } from './entry';

const root = document.getElementById('root');
if (root) {
  const toast = isToastWindow(window.location.hash);
  root.dataset.window = toast ? 'toast' : 'main';
  // Each window loads only its own screens: the pop-up never pays for the feed or the Markdown.
  const windowRoot = toast ? import('./toast/mountToast') : import('./mountMain');
  windowRoot.then(
    ({ mount }) => mount(root),
    (error: unknown) => console.error('the window could not start:', error),
  );
}
