import type { HTMLAttributes } from 'react';
import { joinClasses } from './classes';

/** A surface box; the caller sets its inner spacing. */
export function Card({ className = '', ...rest }: HTMLAttributes<HTMLDivElement>) {
  return (
    <div
      {...rest}
      className={joinClasses(
        'rounded-om border border-om-border bg-om-surface shadow-sm',
        className,
      )}
    />
  );
}
