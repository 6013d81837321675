import { useMemo, useState, type ReactNode } from 'react';
import type { SettingsPanelProps } from '../../sync/screenProps';
import { Button } from '../../ui';
import {
  applicationMessageIds,
  applicationsWithMessages,
  cleanupAgeOptions,
  dismissedMessageIds,
  olderMessageIds,
  type CleanupAge,
} from './cleanupLists';
import { SelectField } from './SelectField';
import { SettingsCard } from './SettingsCard';

export type ServerCleanupCardsProps = Pick<
  SettingsPanelProps,
  'messages' | 'applications' | 'localState' | 'onDeleteMany'
>;

interface CleanupCardProps {
  title: string;
  description: string;
  ids: readonly number[];
  buttonText: string;
  onDeleteMany(ids: readonly number[]): void;
  children?: ReactNode;
}

// The delete only hands the ids on: the controller confirms and offers its undo.
function CleanupCard({
  title,
  description,
  ids,
  buttonText,
  onDeleteMany,
  children,
}: CleanupCardProps) {
  return (
    <SettingsCard title={title} description={description}>
      {children}
      <div>
        <Button
          type="button"
          variant="danger"
          disabled={ids.length === 0}
          onClick={() => onDeleteMany(ids)}
        >
          {buttonText} ({ids.length})
        </Button>
      </div>
    </SettingsCard>
  );
}

export function ServerCleanupCards({
  messages,
  applications,
  localState,
  onDeleteMany,
}: ServerCleanupCardsProps) {
  const [appId, setAppId] = useState<number | null>(null);
  const [age, setAge] = useState<CleanupAge>(30);
  const dismissed = useMemo(
    () => dismissedMessageIds(messages, localState),
    [messages, localState],
  );
  const apps = useMemo(
    () => applicationsWithMessages(messages, applications),
    [messages, applications],
  );
  const ofApp = useMemo(() => applicationMessageIds(messages, appId), [messages, appId]);
  // The cutoff is taken again when the age or the list changes.
  const older = useMemo(() => olderMessageIds(messages, age, Date.now()), [messages, age]);

  return (
    <>
      <CleanupCard
        title="Dismissed"
        description="Delete messages that are locally dismissed from the Gotify server."
        ids={dismissed}
        buttonText="Delete dismissed"
        onDeleteMany={onDeleteMany}
      />
      <CleanupCard
        title="By app"
        description="Delete all currently loaded messages from one Gotify app."
        ids={ofApp}
        buttonText="Delete app messages"
        onDeleteMany={onDeleteMany}
      >
        <SelectField<number>
          label="App"
          value={appId ?? ''}
          placeholder="Select app"
          options={apps.map((app) => ({ value: app.id, text: app.name }))}
          onChange={setAppId}
          onClear={() => setAppId(null)}
        />
      </CleanupCard>
      <CleanupCard
        title="By age"
        description="Delete messages older than the selected age from the Gotify server."
        ids={older}
        buttonText="Delete older messages"
        onDeleteMany={onDeleteMany}
      >
        <SelectField<CleanupAge>
          label="Age"
          value={age}
          options={cleanupAgeOptions}
          onChange={setAge}
        />
      </CleanupCard>
    </>
  );
}
