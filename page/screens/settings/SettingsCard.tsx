import type { ReactNode } from 'react';
import { Card } from '../../ui';

export interface SettingsCardProps {
  title: string;
  description?: ReactNode;
  children?: ReactNode;
}

/** A settings card: a title, a muted description, then the card's controls in a column. */
export function SettingsCard({ title, description, children }: SettingsCardProps) {
  return (
    <Card>
      <section className="flex flex-col gap-3 p-6">
        <header className="flex flex-col gap-1">
          <h3 className="text-lg font-semibold text-om-text">{title}</h3>
          {description !== undefined ? (
            <p className="text-sm text-om-text-muted">{description}</p>
          ) : null}
        </header>
        {children}
      </section>
    </Card>
  );
}
