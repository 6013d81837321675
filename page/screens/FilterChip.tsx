import type { ButtonHTMLAttributes } from 'react';
import { focusRing, joinClasses } from '../ui';

export interface FilterChipProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  selected?: boolean;
}

export function FilterChip({
  selected = false,
  className = '',
  type = 'button',
  ...rest
}: FilterChipProps) {
  return (
    <button
      {...rest}
      type={type}
      aria-pressed={selected}
      className={joinClasses(
        'inline-flex items-center rounded-full border px-3 py-1 text-xs font-medium transition-colors',
        focusRing,
        'disabled:cursor-not-allowed disabled:opacity-50',
        selected
          ? 'border-om-primary bg-om-primary/15 text-om-primary'
          : 'border-om-border bg-transparent text-om-text-muted hover:text-om-text',
        className,
      )}
    />
  );
}
