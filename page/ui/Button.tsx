import { forwardRef, type ButtonHTMLAttributes } from 'react';
import { focusRing, joinClasses, onToneFill } from './classes';

export type ButtonVariant = 'primary' | 'secondary' | 'ghost' | 'danger';

export const buttonVariantClasses: Record<ButtonVariant, string> = {
  primary: `bg-om-primary ${onToneFill} hover:bg-om-primary/90 active:bg-om-primary/80`,
  secondary: 'bg-om-surface-muted text-om-text hover:bg-om-border active:bg-om-border/80',
  ghost:
    'bg-transparent text-om-text-muted hover:bg-om-surface-muted hover:text-om-text active:bg-om-surface-muted active:text-om-text',
  danger: `bg-om-danger ${onToneFill} hover:bg-om-danger/90 active:bg-om-danger/80`,
};

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
}

/** No default type: inside a form it submits unless the caller says "button". */
export const Button = forwardRef<HTMLButtonElement, ButtonProps>(function Button(
  { variant = 'primary', className = '', ...rest },
  ref,
) {
  return (
    <button
      {...rest}
      ref={ref}
      className={joinClasses(
        'inline-flex items-center justify-center gap-2 rounded-om px-4 py-2 text-sm font-medium transition-colors',
        focusRing,
        'disabled:cursor-not-allowed disabled:opacity-50',
        buttonVariantClasses[variant],
        className,
      )}
    />
  );
});
Button.displayName = 'Button';
