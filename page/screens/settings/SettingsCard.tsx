import type { ReactNode } from 'react';
import { Card } from '../../ui';

export interface SettingsCardProps {
  title: string;
  description?: ReactNode;
  /** Drawn at the right of the header. */
  action?: ReactNode;
  children?: ReactNode;
}

/** One settings card: a heading with a muted line below it, then its controls. */
export function SettingsCard({ title, description, action, children }: SettingsCardProps) {
  return (
    <Card className="flex flex-col gap-4 p-6">
      <div className="flex items-start justify-between gap-4">
        <div>
          <h2 className="text-lg font-semibold text-om-text">{title}</h2>
          {description ? <p className="mt-1 text-sm text-om-text-muted">{description}</p> : null}
        </div>
        {action}
      </div>
      {children}
    </Card>
  );
}
