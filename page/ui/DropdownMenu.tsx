import {
  useEffect,
  useRef,
  type ButtonHTMLAttributes,
  type DetailsHTMLAttributes,
  type HTMLAttributes,
  type MouseEvent,
  type ReactNode,
} from 'react';
import { focusRing, joinClasses } from './classes';

export interface DropdownMenuProps extends Omit<DetailsHTMLAttributes<HTMLDetailsElement>, 'open'> {
  label: ReactNode;
  children?: ReactNode;
}

/** A menu on the disclosure element: the element itself holds whether it is open. */
export function DropdownMenu({ label, className = '', children, ...rest }: DropdownMenuProps) {
  const detailsRef = useRef<HTMLDetailsElement>(null);

  useEffect(() => {
    const closeOnOutsideClick = (event: globalThis.MouseEvent) => {
      const details = detailsRef.current;
      if (!details?.open) return;
      // Tested against the whole disclosure element, so a click in the panel's padding keeps it open.
      if (event.target instanceof Node && !details.contains(event.target)) details.open = false;
    };
    document.addEventListener('click', closeOnOutsideClick, true);
    return () => document.removeEventListener('click', closeOnOutsideClick, true);
  }, []);

  return (
    <details {...rest} ref={detailsRef} className={joinClasses('relative inline-block', className)}>
      <summary
        className={joinClasses(
          'inline-flex cursor-pointer list-none items-center gap-1 rounded-om px-4 py-2 text-sm font-medium text-om-text-muted hover:bg-om-surface-muted hover:text-om-text [&::-webkit-details-marker]:hidden',
          focusRing,
        )}
      >
        {label}
        <span aria-hidden="true" className="text-xs">
          ▾
        </span>
      </summary>
      <div className="absolute right-0 top-full z-50 mt-2 flex w-60 flex-col gap-0.5 rounded-om border border-om-border bg-om-surface p-1.5 shadow-lg">
        {children}
      </div>
    </details>
  );
}

export type MenuItemProps = ButtonHTMLAttributes<HTMLButtonElement>;

/** Closes the nearest enclosing menu first, so the action runs with the menu already shut. */
export function MenuItem({ onClick, className = '', ...rest }: MenuItemProps) {
  const choose = (event: MouseEvent<HTMLButtonElement>) => {
    const details = event.currentTarget.closest('details');
    if (details) {
      details.open = false;
      // The chosen entry is hidden now; keep the keyboard focus on the menu.
      details.querySelector('summary')?.focus();
    }
    onClick?.(event);
  };
  return (
    <button
      {...rest}
      type="button"
      onClick={choose}
      className={joinClasses(
        'rounded px-3 py-1.5 text-left text-sm text-om-text hover:bg-om-surface-muted',
        focusRing,
        'disabled:cursor-not-allowed disabled:opacity-50',
        className,
      )}
    />
  );
}

export function MenuSeparator({ className = '', ...rest }: HTMLAttributes<HTMLHRElement>) {
  return <hr {...rest} className={joinClasses('my-1 border-om-border', className)} />;
}
