import { toastPlacements, type ToastPlacement } from '../../store/toastSettings';
import { SelectField } from './SelectField';
import { SettingsCard } from './SettingsCard';
import { useSaving } from './useSaving';

const placementOptions = toastPlacements.map(({ id, label }) => ({ value: id, text: label }));

export interface PlacementCardProps {
  value: ToastPlacement;
  onChange(placement: ToastPlacement): Promise<void>;
}

export function PlacementCard({ value, onChange }: PlacementCardProps) {
  const { saving, run } = useSaving();
  return (
    <SettingsCard
      title="Toast placement"
      description="Which corner or edge of the screen new toast cards appear on."
    >
      <SelectField
        label="Position"
        value={value}
        options={placementOptions}
        disabled={saving}
        onChange={(placement) => void run(() => onChange(placement))}
      />
    </SettingsCard>
  );
}
