import { useEffect, useState } from 'react';
import { clamp } from '../../store/numbers';
import { narrowNumberClasses } from './fieldClasses';
import { parseLeadingInteger } from './numberText';
import { SettingsCard } from './SettingsCard';
import { useSaving } from './useSaving';

const minOffset = -200;
const maxOffset = 500;

export interface BottomClearanceCardProps {
  value: number;
  onChange(offset: number): Promise<void>;
}

export function BottomClearanceCard({ value, onChange }: BottomClearanceCardProps) {
  const { saving, run } = useSaving();
  const [text, setText] = useState(String(value));
  useEffect(() => setText(String(value)), [value]);

  // A text with no digits is no value: the field shows the stored one again.
  const commit = () => {
    const typed = parseLeadingInteger(text);
    const next = typed === null ? value : clamp(typed, minOffset, maxOffset);
    setText(String(next));
    if (next !== value) void run(() => onChange(next));
  };

  return (
    <SettingsCard
      title="Extra bottom clearance"
      description="Pixels to nudge toasts vertically off the bottom of the work area. Positive raises the toast (useful for third-party taskbars like Start11 or Rainmeter docks that the OS doesn't report as reserved area); negative lowers it. Leave at 0 for the native taskbar. Range: −200 to 500."
    >
      <label className="flex items-center gap-2 text-sm text-om-text">
        <input
          type="text"
          inputMode="numeric"
          aria-label="Extra bottom clearance"
          className={narrowNumberClasses}
          value={text}
          disabled={saving}
          onChange={(event) => setText(event.target.value)}
          onBlur={commit}
        />
        px
      </label>
    </SettingsCard>
  );
}
