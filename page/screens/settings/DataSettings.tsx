import type { SettingsPanelProps } from '../../sync/screenProps';

export type DataSettingsProps = Pick<
  SettingsPanelProps,
  | 'pinnedCount'
  | 'dismissedCount'
  | 'readCount'
  | 'messages'
  | 'applications'
  | 'localState'
  | 'retention'
  | 'storedMessageCount'
  | 'oldestStoredDate'
  | 'onDeleteMany'
  | 'onResetLocalState'
  | 'onExportSettingsBackup'
  | 'onImportSettingsBackup'
  | 'onSetRetention'
>;

/** The Data tab's body; its cards are not built yet. */
export function DataSettings(_props: DataSettingsProps) {
  return null;
}
