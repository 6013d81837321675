import type { ConnectionState } from '../sync/state';
import type { BadgeTone } from '../ui';

export interface ConnectionStateLabel {
  text: string;
  tone: BadgeTone;
  /** Classes of the indicator dot. */
  dot: string;
}

export const connectionStateLabels: Record<ConnectionState, ConnectionStateLabel> = {
  'not-configured': { text: 'Not configured', tone: 'neutral', dot: 'bg-om-text-muted' },
  connecting: { text: 'Connecting…', tone: 'primary', dot: 'bg-om-primary animate-pulse' },
  connected: { text: 'Connected', tone: 'success', dot: 'bg-om-success' },
  error: { text: 'Disconnected', tone: 'danger', dot: 'bg-om-danger' },
};
