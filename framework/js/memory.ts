// Page-side interface of the engine's garbage collection, there when the application's page
// policy offers it.

/** Collects the page's garbage at once; false where the engine does not offer it. */
export function collectGarbage(): boolean {
  const gc: unknown = (globalThis as { gc?: unknown }).gc;
  if (typeof gc !== 'function') return false;
  gc();
  return true;
}
