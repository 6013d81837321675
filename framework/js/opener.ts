// Page-side interface of the opener service.
import { invoke } from './core';

/** Opens a URL with the system's handler; the capability's scope decides which URLs may go. */
export function openUrl(url: string): Promise<void> {
  return invoke<void>('opener|open_url', { url });
}

/** Opens a local folder with the system's file manager. */
export function openPath(path: string): Promise<void> {
  return invoke<void>('opener|open_path', { path });
}

/** Shows a file or folder selected in the system's file manager. */
export function revealItemInDir(path: string): Promise<void> {
  return invoke<void>('opener|reveal_item_in_dir', { path });
}
