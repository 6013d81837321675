// The toast window's root: the card stack.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { ToastWindow } from './ToastWindow';

export function mount(root: HTMLElement): void {
  createRoot(root).render(
    <StrictMode>
      <ToastWindow />
    </StrictMode>,
  );
}
