import './styles.css';
import { isToastWindow } from './entry';
import { mount as mountMain } from './mountMain';
import { mount as mountToast } from './toast/mountToast';

const root = document.getElementById('root');
if (root) {
  const toast = isToastWindow(window.location.hash);
  root.dataset.window = toast ? 'toast' : 'main';
  (toast ? mountToast : mountMain)(root);
}
