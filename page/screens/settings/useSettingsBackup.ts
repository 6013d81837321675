import { useState } from 'react';
import { otherServerOfText, settingsBackupFileName } from '../../store/backup';
import type { SettingsPanelProps } from '../../sync/screenProps';
import { errorMessage } from '../../sync/errorMessage';
import { readBackupFile, type BackupFiles } from './backupFiles';
import {
  exportFailedText,
  exportedText,
  importConfirmText,
  importedText,
  importFailedText,
  openFolderFailedText,
} from './backupTexts';

export type SettingsBackupHandlers = Pick<
  SettingsPanelProps,
  'gotifyUrl' | 'onExportSettingsBackup' | 'onImportSettingsBackup'
>;

export interface SettingsBackupState {
  importing: boolean;
  error: string | null;
  success: string | null;
  /** The file the last export wrote, while "Show in folder" is offered. */
  exportedFile: string | null;
}

const initial: SettingsBackupState = {
  importing: false,
  error: null,
  success: null,
  exportedFile: null,
};

const cleared = { error: null, success: null, exportedFile: null };

// The codec's messages show unchanged.
const importFailure = (error: unknown) =>
  error instanceof Error ? error.message : importFailedText;

/** The backup card's state and actions: export, show in folder, and import of a picked file. */
export function useSettingsBackup(handlers: SettingsBackupHandlers, files: BackupFiles) {
  const [state, setState] = useState(initial);
  const update = (change: Partial<SettingsBackupState>) => setState((s) => ({ ...s, ...change }));

  async function exportBackup() {
    update(cleared);
    try {
      const text = handlers.onExportSettingsBackup();
      const saved = await files.save(text, settingsBackupFileName(new Date()));
      update({ success: exportedText(saved.fileName), exportedFile: saved.fileName });
    } catch (error) {
      update({ error: exportFailedText(errorMessage(error)) });
    }
  }

  async function showInFolder() {
    update({ error: null });
    try {
      await files.openDownloadsFolder();
    } catch (error) {
      update({ error: error instanceof Error ? error.message : openFolderFailedText });
    }
  }

  /** Resolves once the import has ended; the caller then resets the chooser. */
  async function importFile(file: Blob) {
    // Read first, so that the confirmation can say when the backup names another server.
    let text: string;
    try {
      text = await readBackupFile(file);
    } catch (error) {
      update({ ...cleared, error: importFailure(error) });
      return;
    }
    if (!window.confirm(importConfirmText(otherServerOfText(handlers.gotifyUrl, text)))) return;
    update({ ...cleared, importing: true });
    try {
      const { newServer } = await handlers.onImportSettingsBackup(text);
      update({ success: importedText(newServer) });
    } catch (error) {
      update({ error: importFailure(error) });
    } finally {
      update({ importing: false });
    }
  }

  return { state, exportBackup, showInFolder, importFile };
}
