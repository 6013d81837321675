// Updates through the host's updater service: the host keeps the release it offered; the page
// only ever names it by its id.
import { invoke } from './core';

export interface Update {
  rid: number;
  version: string;
  currentVersion: string;
  /** The release notes; null when the manifest has none. */
  body: string | null;
  date: string | null;
}

/** The newer release on offer, or null when this build is the newest. */
export function check(): Promise<Update | null> {
  return invoke<Update | null>('updater|check');
}

/** Downloads, verifies and installs the release; the program then ends and starts anew. */
export function downloadAndInstall(update: Pick<Update, 'rid'>): Promise<void> {
  return invoke<void>('updater|download_and_install', { rid: update.rid });
}
