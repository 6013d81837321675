import { useEffect, useState, type SyntheticEvent } from 'react';
import { clamp } from '../../store/numbers';
import { narrowNumberClasses, resetButtonClasses, sliderClasses } from './fieldClasses';
import { parseDecimal } from './numberText';

export interface NumberFieldProps {
  label: string;
  value: number;
  defaultValue: number;
  min: number;
  max: number;
  step?: number;
  unit?: string;
  onChange(value: number): void;
}

/** A number box with its default and a slider below; only a finished edit reports a value. */
export function NumberField({
  label,
  value,
  defaultValue,
  min,
  max,
  step = 1,
  unit = '',
  onChange,
}: NumberFieldProps) {
  const [text, setText] = useState(String(value));
  useEffect(() => setText(String(value)), [value]);

  // Clamped, not rounded to the step: 2.5 in a field of whole steps stays 2.5.
  const commit = (x: number) => {
    const next = clamp(x, min, max);
    setText(String(next));
    if (next !== value) onChange(next);
  };
  const commitText = () => {
    const typed = parseDecimal(text);
    if (typed === null) setText(String(value));
    else commit(typed);
  };
  const commitSlider = (event: SyntheticEvent<HTMLInputElement>) =>
    commit(Number(event.currentTarget.value));

  return (
    <div className="flex flex-col gap-1.5">
      <div className="flex items-center justify-between gap-3">
        <span className="text-sm text-om-text">{label}</span>
        <div className="flex items-center gap-2">
          <input
            type="text"
            inputMode="decimal"
            aria-label={label}
            className={narrowNumberClasses}
            value={text}
            onChange={(event) => setText(event.target.value)}
            onBlur={commitText}
          />
          <button
            type="button"
            title="Reset to default"
            className={resetButtonClasses}
            onClick={() => commit(defaultValue)}
          >
            Default: {defaultValue}
            {unit}
          </button>
        </div>
      </div>
      <input
        type="range"
        aria-label={label}
        className={sliderClasses}
        min={min}
        max={max}
        step={step}
        value={clamp(parseDecimal(text) ?? value, min, max)}
        onChange={(event) => setText(event.target.value)}
        onMouseUp={commitSlider}
        onTouchEnd={commitSlider}
        onKeyUp={commitSlider}
      />
    </div>
  );
}
