import type { ReactNode } from 'react';
import { createRoot } from 'react-dom/client';

/** Renders a probe's content in a full-window layer above the running page, on its background. */
export function mountOverlay(id: string, content: ReactNode): void {
  const host = document.createElement('div');
  host.id = id;
  host.style.cssText = 'position:fixed;inset:0;overflow:auto;z-index:1000;';
  host.style.background = 'rgb(var(--om-bg))';
  document.body.appendChild(host);
  createRoot(host).render(content);
}
