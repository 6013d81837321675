// Page-side interface of the download service: saves what the page made into the user's
// Downloads folder.
import { invoke } from './core';

export interface SavedFile {
  /** The file written. */
  path: string;
  /** Its name, which differs from the one asked for when that was taken. */
  fileName: string;
}

/**
 * Saves the contents of a data: URL or of a blob: URL the page made. Rejects with the host's
 * text when nothing was written (the name is no plain file name, the download failed or was
 * cancelled).
 */
export function saveToDownloads(url: string, fileName: string): Promise<SavedFile> {
  return invoke<SavedFile>('download|save', { url, fileName });
}
