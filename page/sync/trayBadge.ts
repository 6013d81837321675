// The tray badge follows the unread count. In a burst the count changes with every message, and
// each change redraws the tray's picture in the host (and, with a panel, sends it over the bus):
// a change is sent at once, and those that follow within the spacing wait, the newest alone going
// out when it ends.
import type { ControllerTimers } from './deps';

export const trayBadgeSpacingMs = 100;

export interface TrayBadge {
  show(count: number): void;
  stop(): void;
}

export function createTrayBadge(
  send: (count: number) => void,
  timers: Pick<ControllerTimers, 'setTimeout' | 'clearTimeout'>,
): TrayBadge {
  let sent: number | null = null;
  let wanted: number | null = null;
  let spacing: unknown = null;

  const sendWanted = () => {
    if (wanted === null || wanted === sent) return;
    sent = wanted;
    send(wanted);
    spacing = timers.setTimeout(() => {
      spacing = null;
      sendWanted();
    }, trayBadgeSpacingMs);
  };

  return {
    show(count) {
      wanted = count;
      if (spacing === null) sendWanted();
    },
    stop() {
      if (spacing !== null) timers.clearTimeout(spacing);
      spacing = null;
    },
  };
}
