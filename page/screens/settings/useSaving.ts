import { useCallback, useEffect, useRef, useState } from 'react';

/**
 * A card's "saving" flag: set while any of its callbacks runs, cleared when the last one ends,
 * whether it succeeded or failed. The callbacks' errors are not shown.
 */
export function useSaving(): { saving: boolean; run(action: () => unknown): Promise<void> } {
  const running = useRef(0);
  const mounted = useRef(true);
  const [saving, setSaving] = useState(false);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  const run = useCallback(async (action: () => unknown) => {
    running.current += 1;
    setSaving(true);
    try {
      await action();
    } catch {
      // The inputs keep showing the stored value, which is all the user needs to see.
    } finally {
      running.current -= 1;
      if (mounted.current && running.current === 0) setSaving(false);
    }
  }, []);
  return { saving, run };
}
