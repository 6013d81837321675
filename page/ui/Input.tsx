import { forwardRef, useId, type InputHTMLAttributes } from 'react';
import { joinClasses } from './classes';

export interface InputProps extends InputHTMLAttributes<HTMLInputElement> {
  label?: string;
  hint?: string;
  error?: string;
}

/** "Server  URL" becomes "in-server-url". */
export function inputIdForLabel(label: string): string {
  return `in-${label.toLowerCase().replace(/\s+/g, '-')}`;
}

/** The field look, shared with text fields that are not an Input (such as the settings search). */
export const inputFieldClasses =
  'w-full rounded-om border border-om-border bg-om-surface-muted px-3 py-2 text-om-text placeholder:text-om-text-muted/70 focus:border-om-primary focus:outline-none focus:ring-2 focus:ring-om-primary/30';

export const Input = forwardRef<HTMLInputElement, InputProps>(function Input(
  { label, hint, error, id, className = '', ...rest },
  ref,
) {
  const ownId = useId();
  const fieldId = id || (label ? inputIdForLabel(label) : undefined);
  const message = error || hint;
  const labelTextId = `${ownId}-label`;
  const messageId = `${ownId}-message`;
  // The label element also wraps the message line and the field's own value, so the
  // accessible name and description point at their parts explicitly.
  return (
    <label htmlFor={fieldId} className="flex flex-col gap-1.5 text-sm">
      {label ? (
        <span id={labelTextId} className="font-medium text-om-text">
          {label}
        </span>
      ) : null}
      <input
        id={fieldId}
        aria-labelledby={label ? labelTextId : undefined}
        aria-describedby={message ? messageId : undefined}
        aria-invalid={error ? true : undefined}
        {...rest}
        ref={ref}
        className={joinClasses(inputFieldClasses, className)}
      />
      {message ? (
        <span
          id={messageId}
          className={joinClasses('text-xs', error ? 'text-om-danger' : 'text-om-text-muted')}
        >
          {message}
        </span>
      ) : null}
    </label>
  );
});
Input.displayName = 'Input';
