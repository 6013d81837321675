// Where the backup card's files go and come from: the Downloads folder through the host's
// download service, and the file the user picked in the engine's file chooser.
import { saveToDownloads, type SavedFile } from '@framework/download';
import { checkBackupSize } from '../../store/backup';

export interface BackupFiles {
  /** Saves `text` as a JSON file; resolves with the file written, rejects when none was. */
  save(text: string, fileName: string): Promise<SavedFile>;
  /** Opens the Downloads folder in the file manager. */
  openDownloadsFolder(): Promise<void>;
}

export const hostBackupFiles: BackupFiles = {
  async save(text, fileName) {
    const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
    try {
      return await saveToDownloads(url, fileName);
    } finally {
      URL.revokeObjectURL(url);
    }
  },
  // Both service interfaces load on first use.
  async openDownloadsFolder() {
    const [{ downloadDir }, { openPath }] = await Promise.all([
      import('@framework/path'),
      import('@framework/opener'),
    ]);
    await openPath(await downloadDir());
  },
};

function readText(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error('Could not read the backup file.'));
    reader.readAsText(file, 'utf-8');
  });
}

/** The picked file as UTF-8 text without a byte-order mark; too large a file is not read. */
export async function readBackupFile(file: Blob): Promise<string> {
  checkBackupSize(file.size);
  const text = await readText(file);
  return text.startsWith('\uFEFF') ? text.slice(1) : text;
}
