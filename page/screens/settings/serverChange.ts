// Saving another server removes what is stored of the one before: the form says so first.
import { serverOf } from '../../sync/serverHost';

/** The one line shown while the typed address names another server; null otherwise. */
export function serverChangeNotice(
  savedUrl: string,
  typedUrl: string,
  storedCount: number,
): string | null {
  if (storedCount <= 0 || typedUrl.trim() === '') return null;
  if (serverOf(typedUrl) === serverOf(savedUrl)) return null;
  const messages = storedCount === 1 ? '1 stored message' : `${storedCount} stored messages`;
  return `Saving another server removes the ${messages} of the current one, with their marks.`;
}
