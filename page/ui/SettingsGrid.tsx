import type { HTMLAttributes } from 'react';
import { joinClasses } from './classes';

/** Newspaper columns: cards run down the first column, then the second, never split. */
export function SettingsGrid({ className = '', ...rest }: HTMLAttributes<HTMLDivElement>) {
  return (
    <div
      {...rest}
      className={joinClasses(
        'columns-1 gap-4 lg:columns-2 [&>*]:mb-4 [&>*]:break-inside-avoid',
        className,
      )}
    />
  );
}
