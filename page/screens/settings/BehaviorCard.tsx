import { useId } from 'react';
import {
  clampDismissSeconds,
  type ToastDismissMode,
  type ToastOverflowMode,
} from '../../store/toastSettings';
import { choiceClasses } from './fieldClasses';
import { NumberField } from './NumberField';
import { SettingsCard } from './SettingsCard';

export interface BehaviorCardProps {
  maxStack: number;
  onMaxStackChange(count: number): void;
  overflowMode: ToastOverflowMode;
  onOverflowModeChange(mode: ToastOverflowMode): void;
  dismissMode: ToastDismissMode;
  dismissSeconds: number;
  onDismissChange(mode: ToastDismissMode, seconds: number): void;
}

function Radio(props: { name: string; label: string; checked: boolean; onChoose(): void }) {
  return (
    <label className="flex items-center gap-2 text-sm text-om-text">
      <input
        type="radio"
        name={props.name}
        className={choiceClasses}
        checked={props.checked}
        onChange={props.onChoose}
      />
      {props.label}
    </label>
  );
}

export function BehaviorCard({
  maxStack,
  onMaxStackChange,
  overflowMode,
  onOverflowModeChange,
  dismissMode,
  dismissSeconds,
  onDismissChange,
}: BehaviorCardProps) {
  const groups = useId();
  const seconds = clampDismissSeconds(dismissSeconds);
  return (
    <SettingsCard
      title="Behavior"
      description="Maximum visible toasts and how new ones are handled when full."
    >
      <NumberField
        label="Max stacked toasts"
        value={maxStack}
        defaultValue={3}
        min={1}
        max={8}
        onChange={onMaxStackChange}
      />
      <fieldset className="flex flex-col gap-2">
        <legend className="mb-1 text-sm font-medium text-om-text">When stack is full</legend>
        <Radio
          name={`${groups}-overflow`}
          label="Displace oldest (new toast appears immediately, oldest is dropped)"
          checked={overflowMode === 'displace'}
          onChoose={() => onOverflowModeChange('displace')}
        />
        <Radio
          name={`${groups}-overflow`}
          label="Queue (new toast waits until a slot opens)"
          checked={overflowMode === 'queue'}
          onChoose={() => onOverflowModeChange('queue')}
        />
      </fieldset>
      <hr className="border-om-border" />
      <fieldset className="flex flex-col gap-2">
        <legend className="mb-1 text-sm font-medium text-om-text">Auto-dismiss timing</legend>
        <Radio
          name={`${groups}-dismiss`}
          label="Priority based (4s, 6s, 8s, 12s)"
          checked={dismissMode === 'priority'}
          onChoose={() => onDismissChange('priority', dismissSeconds)}
        />
        <Radio
          name={`${groups}-dismiss`}
          label="Same duration for every popup"
          checked={dismissMode === 'custom'}
          onChoose={() => onDismissChange('custom', dismissSeconds)}
        />
      </fieldset>
      <NumberField
        label="Dismiss after"
        value={seconds}
        defaultValue={6}
        min={2}
        max={60}
        unit="s"
        onChange={(value) => onDismissChange(dismissMode, clampDismissSeconds(value))}
      />
    </SettingsCard>
  );
}
