// The tray badge follows the unread count. In a burst the count changes with every message, and
// each change redraws the tray's picture in the host (and, with a panel, sends it over the bus):
// a change is sent at once, and those that follow within the spacing wait, the newest alone going
// out when it ends. A lone change sets no timer.
import type { ControllerTimers } from './deps';

export const trayBadgeSpacingMs = 100;

export interface TrayBadge {
  show(count: number): void;
  stop(): void;
}

export function createTrayBadge(
  send: (count: number) => void,
  clock: { now(): number; timers: Pick<ControllerTimers, 'setTimeout' | 'clearTimeout'> },
): TrayBadge {
  let sent: number | null = null;
  let sentAt = -Infinity;
  let wanted: number | null = null;
  let waiting: unknown = null;

  const sendWanted = () => {
    waiting = null;
    if (wanted === null || wanted === sent) return;
    sent = wanted;
    sentAt = clock.now();
    send(wanted);
  };

  return {
    show(count) {
      wanted = count;
      if (waiting !== null) return;
      const since = clock.now() - sentAt;
      if (since >= trayBadgeSpacingMs) sendWanted();
      else if (count !== sent)
        waiting = clock.timers.setTimeout(sendWanted, trayBadgeSpacingMs - since);
    },
    stop() {
      if (waiting !== null) clock.timers.clearTimeout(waiting);
      waiting = null;
    },
  };
}
