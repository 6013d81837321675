import { forwardRef, type ButtonHTMLAttributes } from 'react';
import { focusRing, joinClasses } from '../ui';

export type IconButtonTone = 'ghost' | 'active' | 'danger';

const toneClasses: Record<IconButtonTone, string> = {
  ghost: 'text-om-text-muted hover:bg-om-surface-muted hover:text-om-text',
  active: 'text-om-accent hover:bg-om-accent/10',
  danger: 'text-om-text-muted hover:bg-om-danger/10 hover:text-om-danger',
};

export interface IconButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  tone?: IconButtonTone;
}

/** A small square button around one icon; a plain button unless the caller names another type. */
export const IconButton = forwardRef<HTMLButtonElement, IconButtonProps>(function IconButton(
  { tone = 'ghost', className, type = 'button', ...rest },
  ref,
) {
  return (
    <button
      {...rest}
      ref={ref}
      type={type}
      className={joinClasses(
        'inline-flex h-7 w-7 items-center justify-center rounded-om transition-colors',
        focusRing,
        'disabled:cursor-not-allowed disabled:opacity-50',
        toneClasses[tone],
        className,
      )}
    />
  );
});
IconButton.displayName = 'IconButton';
