import { selectClasses } from './fieldClasses';

export interface SelectFieldProps<V extends string> {
  label: string;
  value: V;
  options: ReadonlyArray<{ value: V; text: string }>;
  disabled?: boolean;
  onChange(value: V): void;
}

/** A labelled native select; the options' values are the only values it reports. */
export function SelectField<V extends string>({
  label,
  value,
  options,
  disabled,
  onChange,
}: SelectFieldProps<V>) {
  return (
    <label className="flex flex-col gap-1.5 text-sm text-om-text">
      {label}
      <select
        className={selectClasses}
        value={value}
        disabled={disabled}
        onChange={(event) => onChange(event.target.value as V)}
      >
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.text}
          </option>
        ))}
      </select>
    </label>
  );
}
