// Which controller snapshot the main window draws: a change nothing on screen shows is not drawn.
import type { MainAppState } from './state';

/** Drawn only by the settings panel; the store's count changes with every stored message. */
const settingsPanelOnly: ReadonlySet<string> = new Set(['storedMessageCount', 'oldestStoredDate']);

/** Whether `next` draws as `drawn` does: it differs only in what the view on screen leaves out. */
export function drawsAsBefore<F>(drawn: MainAppState<F>, next: MainAppState<F>): boolean {
  if (next.settingsOpen) return drawn === next;
  return (Object.keys(next) as (keyof MainAppState<F>)[]).every(
    (key) => settingsPanelOnly.has(key) || Object.is(drawn[key], next[key]),
  );
}

/** A snapshot reader that keeps handing out the drawn snapshot while the newer one draws as it. */
export function drawnSnapshots<F>(get: () => MainAppState<F>): () => MainAppState<F> {
  let drawn = get();
  return () => {
    const next = get();
    if (!drawsAsBefore(drawn, next)) drawn = next;
    return drawn;
  };
}
