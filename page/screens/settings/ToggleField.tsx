import { choiceClasses, resetButtonClasses } from './fieldClasses';

export interface ToggleFieldProps {
  label: string;
  value: boolean;
  defaultValue: boolean;
  onChange(value: boolean): void;
}

export function ToggleField({ label, value, defaultValue, onChange }: ToggleFieldProps) {
  return (
    <div className="flex items-center justify-between gap-3">
      <span className="text-sm text-om-text">{label}</span>
      <div className="flex items-center gap-2">
        <input
          type="checkbox"
          aria-label={label}
          className={choiceClasses}
          checked={value}
          onChange={(event) => onChange(event.target.checked)}
        />
        <button
          type="button"
          title="Reset to default"
          className={resetButtonClasses}
          onClick={() => onChange(defaultValue)}
        >
          Default: {defaultValue ? 'on' : 'off'}
        </button>
      </div>
    </div>
  );
}
