import { useRef, type ChangeEvent } from 'react';
import { Button } from '../../ui';
import { hostBackupFiles, type BackupFiles } from './backupFiles';
import { SettingsCard } from './SettingsCard';
import { useSettingsBackup, type SettingsBackupHandlers } from './useSettingsBackup';

export interface SettingsBackupCardProps extends SettingsBackupHandlers {
  /** Where backups are saved and the folder opened; the host's by default. */
  files?: BackupFiles;
}

export function SettingsBackupCard({
  files = hostBackupFiles,
  ...handlers
}: SettingsBackupCardProps) {
  const { state, exportBackup, showInFolder, importFile } = useSettingsBackup(handlers, files);
  const chooser = useRef<HTMLInputElement>(null);

  const onChosen = async (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const file = input.files?.[0];
    if (!file) return;
    await importFile(file);
    // The same file can be picked again.
    input.value = '';
  };

  return (
    <SettingsCard
      title="Settings backup"
      description="Export or restore Ombrix preferences. Backups never include your Gotify client token, and imports keep the current token."
    >
      {state.success !== null ? (
        <div className="flex flex-wrap items-center gap-3">
          <p className="text-sm text-om-success">{state.success}</p>
          {state.exportedFile !== null ? (
            <Button type="button" variant="secondary" onClick={() => void showInFolder()}>
              Show in folder
            </Button>
          ) : null}
        </div>
      ) : null}
      {state.error !== null ? <p className="text-sm text-om-danger">{state.error}</p> : null}
      <div className="flex flex-wrap gap-2">
        <Button type="button" variant="secondary" onClick={() => void exportBackup()}>
          Export settings backup
        </Button>
        <Button
          type="button"
          variant="secondary"
          disabled={state.importing}
          onClick={() => chooser.current?.click()}
        >
          {state.importing ? 'Importing…' : 'Import settings backup'}
        </Button>
        <input
          ref={chooser}
          type="file"
          accept="application/json,.json"
          className="hidden"
          data-testid="settings-backup-file"
          onChange={(event) => void onChosen(event)}
        />
      </div>
    </SettingsCard>
  );
}
