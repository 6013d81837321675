import { memo } from 'react';
import type { ConnectionState } from '../sync/state';
import { Badge, joinClasses } from '../ui';
import { connectionStateLabels } from './connectionStateLabels';

export interface ConnectionStatusProps {
  state: ConnectionState;
  streamLive: boolean;
  detail: string | null | undefined;
}

export const ConnectionStatus = memo(function ConnectionStatus({
  state,
  streamLive,
  detail,
}: ConnectionStatusProps) {
  const label = connectionStateLabels[state];
  return (
    <div className="flex items-center gap-2" title={detail ?? undefined}>
      <span aria-hidden="true" className={joinClasses('h-2 w-2 rounded-full', label.dot)} />
      <Badge tone={label.tone}>{label.text}</Badge>
      {state === 'connected' && streamLive ? <Badge tone="primary">live</Badge> : null}
    </div>
  );
});
