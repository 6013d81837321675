import type { ReactNode } from 'react';
import { AlertCircleIcon, Button } from '../ui';

export interface ConnectionErrorBannerProps {
  title: string;
  detail: ReactNode;
  onRetry(): void;
  onOpenSettings(): void;
}

/** The connection's failure above the stored messages, which stay readable meanwhile. */
export function ConnectionErrorBanner({
  title,
  detail,
  onRetry,
  onOpenSettings,
}: ConnectionErrorBannerProps) {
  return (
    <div
      role="alert"
      className="mb-4 flex flex-wrap items-center gap-3 rounded-om border border-om-danger/40 bg-om-danger/10 px-4 py-2 text-sm"
    >
      <AlertCircleIcon size={18} className="shrink-0 text-om-danger" />
      <div className="min-w-0 flex-1">
        <p className="font-semibold text-om-danger">{title}</p>
        <p className="text-om-text-muted">{detail}</p>
      </div>
      <div className="flex flex-wrap gap-2">
        <Button type="button" variant="secondary" className="px-3 py-1 text-xs" onClick={onRetry}>
          Retry
        </Button>
        <Button type="button" className="px-3 py-1 text-xs" onClick={onOpenSettings}>
          Open settings
        </Button>
      </div>
    </div>
  );
}
