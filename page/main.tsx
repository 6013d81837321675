import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './styles.css';
import { isToastWindow } from './entry';
import { ToastWindow } from './toast/ToastWindow';

const root = document.getElementById('root');
if (root) {
  const toast = isToastWindow(window.location.hash);
  root.dataset.window = toast ? 'toast' : 'main';
  // The main window's root, `MainApp` of sync/, takes its screens and the dispatcher, image
  // cache, tray, theme and backup seams; until they are built the main window stays empty.
  createRoot(root).render(
    <StrictMode>{toast ? <ToastWindow /> : <div data-root="main" />}</StrictMode>,
  );
}
