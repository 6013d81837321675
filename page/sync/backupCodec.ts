// The controller's backup seam over the settings backup codec.
import {
  mergeImportedSettings,
  parseSettingsBackup,
  serializeSettingsBackup,
} from '../store/backup';
import type { SettingsBackupPort } from './deps';

export const settingsBackupCodec: SettingsBackupPort = {
  exportText: (settings) => serializeSettingsBackup(settings),
  importedSettings: (current, text) => mergeImportedSettings(current, parseSettingsBackup(text)),
};
