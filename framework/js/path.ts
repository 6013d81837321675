// Page-side interface of the path service.
import { invoke } from './core';

/** The user's Downloads folder. */
export function downloadDir(): Promise<string> {
  return invoke<string>('path|download_dir');
}
