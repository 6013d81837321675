import { useState } from 'react';
import { isInQuietHours, quietHoursEnd } from '../../notify/quietHours';
import type { QuietHours } from '../../store/settings';
import { choiceClasses, selectClasses } from './fieldClasses';
import { SettingsCard } from './SettingsCard';
import { useSettingsServices } from './settingsServices';
import { useSaving } from './useSaving';

/** Shown while nothing is stored: off, as the gate treats absent quiet hours; showing them stores nothing. */
export const quietHoursCardDefaults: QuietHours = { enabled: false, start: '22:00', end: '08:00' };

export interface QuietHoursCardProps {
  quietHours: QuietHours | undefined;
  onChange(quietHours: QuietHours): Promise<void>;
}

export function QuietHoursCard({ quietHours, onChange }: QuietHoursCardProps) {
  const { now } = useSettingsServices();
  const { saving, run } = useSaving();
  // Taken once: a change made elsewhere shows the next time the card appears.
  const [local, setLocal] = useState<QuietHours>(() => ({
    ...(quietHours ?? quietHoursCardDefaults),
  }));
  const save = (record: QuietHours) => void run(() => onChange({ ...record }));

  // What the gate holds back now: the stored record, not the edits still being typed.
  const current = now();
  const activeUntil =
    quietHours !== undefined && isInQuietHours(quietHours, current)
      ? quietHoursEnd(quietHours, current).toLocaleTimeString(undefined, {
          hour: 'numeric',
          minute: '2-digit',
        })
      : null;

  // The times stay enabled while a save runs: leaving Start for End saves, and a disabled End
  // would drop the focus on the way.
  const timeField = (label: string, key: 'start' | 'end') => (
    <label className="flex flex-col gap-1.5 text-sm text-om-text">
      {label}
      <input
        type="time"
        className={selectClasses}
        value={local[key]}
        onChange={(event) => setLocal((was) => ({ ...was, [key]: event.target.value }))}
        onBlur={() => save(local)}
      />
    </label>
  );

  return (
    <SettingsCard
      title="Quiet hours"
      description="Automatically pause native toasts during a daily window. The in-app feed keeps updating."
    >
      <label className="flex items-center gap-2 text-sm text-om-text">
        <input
          type="checkbox"
          className={choiceClasses}
          checked={local.enabled}
          disabled={saving}
          onChange={(event) => {
            const next = { ...local, enabled: event.target.checked };
            setLocal(next);
            save(next);
          }}
        />
        Enabled
      </label>
      <div className="grid grid-cols-2 gap-3">
        {timeField('Start', 'start')}
        {timeField('End', 'end')}
      </div>
      {activeUntil !== null ? (
        <p className="text-sm text-om-warning">Currently active until {activeUntil}.</p>
      ) : null}
    </SettingsCard>
  );
}
