import { selectClasses } from './fieldClasses';

export interface SelectOption<V extends string | number> {
  value: V;
  text: string;
}

export interface SelectFieldProps<V extends string | number> {
  label: string;
  /** "" while nothing is chosen (see `placeholder`). */
  value: V | '';
  options: ReadonlyArray<SelectOption<V>>;
  disabled?: boolean;
  /** Shown first, standing for no choice; choosing it calls `onClear`. */
  placeholder?: string;
  onChange(value: V): void;
  onClear?(): void;
}

/** A labelled native select; the options' values are the only values it reports. */
export function SelectField<V extends string | number>({
  label,
  value,
  options,
  disabled,
  placeholder,
  onChange,
  onClear,
}: SelectFieldProps<V>) {
  return (
    <label className="flex flex-col gap-1.5 text-sm text-om-text">
      {label}
      <select
        className={selectClasses}
        value={String(value)}
        disabled={disabled}
        onChange={(event) => {
          const chosen = options.find((option) => String(option.value) === event.target.value);
          if (chosen) onChange(chosen.value);
          else onClear?.();
        }}
      >
        {placeholder !== undefined ? <option value="">{placeholder}</option> : null}
        {options.map((option) => (
          <option key={String(option.value)} value={String(option.value)}>
            {option.text}
          </option>
        ))}
      </select>
    </label>
  );
}
