import { useEffect, useState } from 'react';
import { logWarn } from '../../shared/log';
import { monitorSelectOptions, readMonitorOptions, type ListedMonitor } from './monitorOptions';
import { SelectField } from './SelectField';
import { SettingsCard } from './SettingsCard';
import { useSettingsServices } from './settingsServices';
import { useSaving } from './useSaving';

export interface MonitorCardProps {
  /** "auto" or a monitor id; empty means "auto". */
  value: string;
  onChange(id: string): Promise<void>;
}

export function MonitorCard({ value, onChange }: MonitorCardProps) {
  const { listMonitors } = useSettingsServices();
  const { saving, run } = useSaving();
  const [monitors, setMonitors] = useState<readonly ListedMonitor[]>([]);

  useEffect(() => {
    let shown = true;
    listMonitors().then(
      (answer) => {
        const listed = readMonitorOptions(answer);
        if (shown && listed !== null) setMonitors(listed);
      },
      (error: unknown) => logWarn('settings', 'list_monitors failed:', error),
    );
    return () => {
      shown = false;
    };
  }, [listMonitors]);

  const selected = value === '' ? 'auto' : value;
  return (
    <SettingsCard
      title="Notification monitor"
      description="Choose which monitor should show notifications."
    >
      <SelectField
        label="Monitor"
        value={selected}
        options={monitorSelectOptions(monitors, selected)}
        disabled={saving}
        onChange={(id) => void run(() => onChange(id))}
      />
    </SettingsCard>
  );
}
