import type { SettingsPanelProps } from '../../sync/screenProps';
import { SettingsGrid } from '../../ui';
import type { BackupFiles } from './backupFiles';
import { LocalDataCard } from './LocalDataCard';
import { RetentionCard } from './RetentionCard';
import { ServerCleanupCards } from './ServerCleanupCards';
import { SettingsBackupCard } from './SettingsBackupCard';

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
  | 'gotifyUrl'
  | 'onExportSettingsBackup'
  | 'onImportSettingsBackup'
  | 'onSetRetention'
> & {
  /** Where backups are saved; the host's Downloads folder by default. */
  files?: BackupFiles;
};

/** The "data" tab: retention, the settings backup, the local markers and the server clean-ups. */
export function DataSettings(props: DataSettingsProps) {
  return (
    <SettingsGrid>
      <RetentionCard
        policy={props.retention}
        storedCount={props.storedMessageCount}
        oldestDate={props.oldestStoredDate}
        onChange={(policy) => void props.onSetRetention(policy).catch(() => undefined)}
      />
      <SettingsBackupCard
        gotifyUrl={props.gotifyUrl}
        onExportSettingsBackup={props.onExportSettingsBackup}
        onImportSettingsBackup={props.onImportSettingsBackup}
        files={props.files}
      />
      <LocalDataCard
        pinnedCount={props.pinnedCount}
        dismissedCount={props.dismissedCount}
        readCount={props.readCount}
        onResetLocalState={props.onResetLocalState}
      />
      <ServerCleanupCards
        messages={props.messages}
        applications={props.applications}
        localState={props.localState}
        onDeleteMany={props.onDeleteMany}
      />
    </SettingsGrid>
  );
}
