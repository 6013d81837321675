import { memo } from 'react';

/** The address of the link under the pointer or the focus, in the window's bottom-left corner. */
export const LinkStatusLine = memo(function LinkStatusLine({ href }: { href: string }) {
  if (href === '') return null;
  return (
    <div className="pointer-events-none fixed bottom-2 left-2 z-[100] max-w-[min(720px,calc(100vw_-_16px))] truncate rounded border border-om-border bg-om-surface px-2 py-1 text-xs text-om-text-muted shadow-md">
      {href}
    </div>
  );
});
