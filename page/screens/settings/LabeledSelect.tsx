import { useId } from 'react';
import { inputFieldClasses } from '../../ui';

export interface SelectOption<T extends string | number> {
  value: T;
  label: string;
}

export interface LabeledSelectProps<T extends string | number> {
  label: string;
  value: T | '';
  options: readonly SelectOption<T>[];
  /** Shown first, standing for no choice (the value ""); choosing it calls `onClear`. */
  placeholder?: string;
  onChange(value: T): void;
  onClear?(): void;
}

/** A select in the look of the kit's text field, with its label above it. */
export function LabeledSelect<T extends string | number>({
  label,
  value,
  options,
  placeholder,
  onChange,
  onClear,
}: LabeledSelectProps<T>) {
  const id = useId();
  return (
    <div className="flex flex-col gap-1.5 text-sm">
      <label htmlFor={id} className="font-medium text-om-text">
        {label}
      </label>
      <select
        id={id}
        className={inputFieldClasses}
        value={String(value)}
        onChange={(event) => {
          const chosen = options.find((o) => String(o.value) === event.target.value);
          if (chosen) onChange(chosen.value);
          else onClear?.();
        }}
      >
        {placeholder !== undefined ? <option value="">{placeholder}</option> : null}
        {options.map((option) => (
          <option key={String(option.value)} value={String(option.value)}>
            {option.label}
          </option>
        ))}
      </select>
    </div>
  );
}
