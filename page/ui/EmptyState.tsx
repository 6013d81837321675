import type { HTMLAttributes, ReactNode } from 'react';
import { joinClasses } from './classes';

export interface EmptyStateProps extends Omit<HTMLAttributes<HTMLDivElement>, 'title'> {
  title: ReactNode;
  description?: ReactNode;
  action?: ReactNode;
  icon?: ReactNode;
}

/** A framed placeholder for a view that is empty or cannot be shown. */
export function EmptyState({
  title,
  description,
  action,
  icon,
  className = '',
  ...rest
}: EmptyStateProps) {
  return (
    <div
      {...rest}
      className={joinClasses(
        'flex flex-col items-center justify-center gap-3 rounded-om border border-dashed border-om-border bg-om-surface/40 px-6 py-12 text-center',
        className,
      )}
    >
      {icon ? <div className="text-3xl text-om-text-muted">{icon}</div> : null}
      <h2 className="text-base font-semibold text-om-text">{title}</h2>
      {description ? <p className="max-w-sm text-sm text-om-text-muted">{description}</p> : null}
      {action ? <div className="mt-2">{action}</div> : null}
    </div>
  );
}
