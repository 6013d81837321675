// Rows the feed drew and then dropped are garbage the engine keeps until it next collects, which
// on a page fallen idle can be hours away: after a burst (an alert storm pushes hundreds of rows
// through the capped list) they are handed back once the list has been quiet for a moment.

/** Rows dropped from the drawn list that make a burst worth a collection. */
export const burstDroppedRows = 100;
/** How long the drawn list stays unchanged before the collection runs. */
export const quietBeforeCollectionMs = 2_000;

export interface GarbageReleaseDeps {
  now(): number;
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
  collect(): void;
}

export interface GarbageRelease {
  /** The list drawn now, by message id; call it with every list that is drawn. */
  drawn(ids: readonly number[]): void;
  stop(): void;
}

export function createGarbageRelease(deps: GarbageReleaseDeps): GarbageRelease {
  let shown = new Set<number>();
  let dropped = 0;
  let lastChangeAt = 0;
  let timer: unknown = null;

  const check = () => {
    const quietFor = deps.now() - lastChangeAt;
    if (quietFor < quietBeforeCollectionMs) {
      timer = deps.setTimeout(check, quietBeforeCollectionMs - quietFor);
      return;
    }
    timer = null;
    dropped = 0;
    deps.collect();
  };

  return {
    drawn(ids) {
      const now = deps.now();
      // A list drawn after a quiet moment begins a new burst.
      if (timer === null && now - lastChangeAt >= quietBeforeCollectionMs) dropped = 0;
      const next = new Set(ids);
      for (const id of shown) if (!next.has(id)) dropped += 1;
      shown = next;
      lastChangeAt = now;
      // Below a burst nothing waits: a message drawn now and then wakes no timer.
      if (timer === null && dropped >= burstDroppedRows)
        timer = deps.setTimeout(check, quietBeforeCollectionMs);
    },
    stop() {
      if (timer !== null) deps.clearTimeout(timer);
      timer = null;
    },
  };
}
