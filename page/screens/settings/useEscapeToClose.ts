import { useEffect, useRef } from 'react';

/** A layer drawn over the settings view (the shortcut help, a modal dialog) takes Escape first. */
function upperLayerOpen(): boolean {
  return document.querySelector('[data-shortcut-help="true"], [aria-modal="true"]') !== null;
}

/**
 * Escape anywhere in the window closes the view, unless another layer handled the key or was
 * open when the key went down (its own handler may already have removed it by the time this runs).
 */
export function useEscapeToClose(onClose: () => void): void {
  const latest = useRef(onClose);
  latest.current = onClose;
  useEffect(() => {
    const covered = new WeakSet<Event>();
    const noteLayer = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && upperLayerOpen()) covered.add(event);
    };
    const close = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented || covered.has(event)) return;
      if (upperLayerOpen()) return;
      event.preventDefault();
      latest.current();
    };
    window.addEventListener('keydown', noteLayer, true);
    window.addEventListener('keydown', close);
    return () => {
      window.removeEventListener('keydown', noteLayer, true);
      window.removeEventListener('keydown', close);
    };
  }, []);
}
