import { normalizeRetention, type RetentionPolicy } from '../../store/retention';
import { SelectField } from './SelectField';
import {
  oldestDateText,
  policyForMode,
  retentionCount,
  retentionCountChoices,
  retentionDayChoices,
  retentionDays,
  retentionModeOptions,
} from './retentionChoices';
import { SettingsCard } from './SettingsCard';

export interface RetentionCardProps {
  /** As stored; read through `normalizeRetention`. */
  policy: RetentionPolicy | undefined;
  storedCount: number;
  oldestDate: string | null;
  onChange(policy: RetentionPolicy): void;
}

export function RetentionCard({ policy, storedCount, oldestDate, onChange }: RetentionCardProps) {
  const current = normalizeRetention(policy);
  return (
    <SettingsCard
      title="Message retention"
      description="Notifications are stored locally so they survive even if the Gotify server rotates them out. Choose how much history to keep."
    >
      <p className="text-xs text-om-text-muted">
        Currently storing <strong>{storedCount.toLocaleString()}</strong>{' '}
        {storedCount === 1 ? 'message' : 'messages'}; oldest from{' '}
        <strong>{oldestDateText(oldestDate)}</strong>.
      </p>
      <SelectField
        label="Mode"
        value={current.mode}
        options={retentionModeOptions}
        onChange={(mode) => onChange(policyForMode(mode, current))}
      />
      {current.mode === 'days' ? (
        <SelectField
          label="Keep for"
          value={retentionDays(current)}
          options={retentionDayChoices}
          onChange={(days) => onChange({ mode: 'days', days })}
        />
      ) : null}
      {current.mode === 'count' ? (
        <SelectField
          label="Keep newest"
          value={retentionCount(current)}
          options={retentionCountChoices}
          onChange={(max) => onChange({ mode: 'count', max })}
        />
      ) : null}
    </SettingsCard>
  );
}
