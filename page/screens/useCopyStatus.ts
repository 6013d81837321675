import { useCallback, useEffect, useRef, useState } from 'react';
import type { Timers } from '../client';

export type CopyStatus = 'idle' | 'copied' | 'failed';

/** The part of the page's clipboard the detail pane writes to. */
export interface TextClipboard {
  writeText(text: string): Promise<void>;
}

export const copiedShownMs = 1500;

/** The page's own clipboard, or null where the engine offers none. */
export function pageClipboard(): TextClipboard | null {
  return typeof navigator === 'undefined' ? null : (navigator.clipboard ?? null);
}

/**
 * Copies text and reports the outcome: "copied" for 1.5 s after the latest success, "failed"
 * until the next success. Any outcome cancels the pending reset, so an earlier success can
 * never wipe a later failure.
 */
export function useCopyStatus(
  clipboard: TextClipboard | null,
  timers: Timers,
): [CopyStatus, (text: string) => Promise<void>] {
  const [status, setStatus] = useState<CopyStatus>('idle');
  const resetTimer = useRef<unknown>(null);
  const mounted = useRef(false);

  const cancelReset = useCallback(() => {
    if (resetTimer.current === null) return;
    timers.clearTimeout(resetTimer.current);
    resetTimer.current = null;
  }, [timers]);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      cancelReset();
    };
  }, [cancelReset]);

  const copy = useCallback(
    async (text: string) => {
      let copied = false;
      try {
        if (clipboard) {
          await clipboard.writeText(text);
          copied = true;
        }
      } catch {
        // Refused by the engine or the user: reported as "failed" below.
      }
      if (!mounted.current) return;
      cancelReset();
      setStatus(copied ? 'copied' : 'failed');
      if (copied)
        resetTimer.current = timers.setTimeout(() => {
          resetTimer.current = null;
          setStatus('idle');
        }, copiedShownMs);
    },
    [clipboard, timers, cancelReset],
  );

  return [status, copy];
}
