import { useEffect } from 'react';
import { invoke } from '@framework/core';

/** Root of the toast window. It holds no card yet, so the host may hide the window. */
export function ToastWindow() {
  useEffect(() => {
    invoke<null>('dismiss_toast').catch(() => {});
  }, []);
  return <div data-toast-stack="" />;
}
