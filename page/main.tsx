import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './styles.css';
import { isToastWindow } from './entry';
import { MainApp } from './sync/MainApp';
import { ToastWindow } from './toast/ToastWindow';

const root = document.getElementById('root');
if (root) {
  const toast = isToastWindow(window.location.hash);
  root.dataset.window = toast ? 'toast' : 'main';
  createRoot(root).render(<StrictMode>{toast ? <ToastWindow /> : <MainApp />}</StrictMode>);
}
