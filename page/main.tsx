import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './styles.css';
import { isToastWindow } from './entry';
import { MainApp } from './sync/MainApp';
import { ToastWindow } from './toast/ToastWindow';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>{isToastWindow(window.location.hash) ? <ToastWindow /> : <MainApp />}</StrictMode>,
  );
}
