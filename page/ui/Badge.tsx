import type { HTMLAttributes } from 'react';
import { joinClasses } from './classes';

export type BadgeTone = 'neutral' | 'primary' | 'accent' | 'success' | 'warning' | 'danger';

export const badgeToneClasses: Record<BadgeTone, string> = {
  neutral: 'bg-om-surface-muted text-om-text-muted',
  primary: 'bg-om-primary/15 text-om-primary',
  accent: 'bg-om-accent/15 text-om-accent',
  success: 'bg-om-success/15 text-om-success',
  warning: 'bg-om-warning/15 text-om-warning',
  danger: 'bg-om-danger/15 text-om-danger',
};

export interface BadgeProps extends HTMLAttributes<HTMLSpanElement> {
  tone?: BadgeTone;
}

export function Badge({ tone = 'neutral', className = '', ...rest }: BadgeProps) {
  return (
    <span
      {...rest}
      className={joinClasses(
        'inline-flex items-center justify-center rounded-full px-2 py-0.5 text-xs font-medium',
        badgeToneClasses[tone],
        className,
      )}
    />
  );
}
