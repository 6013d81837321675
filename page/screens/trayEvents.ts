// The tray menu's events, as the host sends them to every window, turned into the main window's
// actions.
import { listen as hostListen } from '@framework/core';
import { logWarn } from '../shared/log';
import type { TrayEventHandlers, Unsubscribe } from '../sync/deps';
import { quickDurationsMs } from './muteOptions';

export type TrayListen = (
  event: string,
  handler: (payload: unknown) => void,
) => Promise<Unsubscribe>;

type Handlers = Partial<TrayEventHandlers>;

interface TrayBinding {
  event: string;
  handler: keyof TrayEventHandlers;
  /** Called only while the handler is present. */
  run(handlers: TrayEventHandlers, payload: unknown): void;
}

export const trayBindings: readonly TrayBinding[] = [
  { event: 'tray:open', handler: 'onOpen', run: (h) => h.onOpen() },
  { event: 'tray:toggle-pause', handler: 'onTogglePause', run: (h) => h.onTogglePause() },
  { event: 'tray:toggle-sound', handler: 'onToggleSound', run: (h) => h.onToggleSound() },
  { event: 'tray:reconnect', handler: 'onReconnect', run: (h) => h.onReconnect() },
  { event: 'tray:snooze:15m', handler: 'onSnooze', run: (h) => h.onSnooze(quickDurationsMs[0]) },
  { event: 'tray:snooze:1h', handler: 'onSnooze', run: (h) => h.onSnooze(quickDurationsMs[1]) },
  { event: 'tray:snooze:4h', handler: 'onSnooze', run: (h) => h.onSnooze(quickDurationsMs[2]) },
  { event: 'tray:snooze:9am', handler: 'onSnoozeUntilNineAm', run: (h) => h.onSnoozeUntilNineAm() },
  { event: 'tray:clear-snooze', handler: 'onClearSnooze', run: (h) => h.onClearSnooze() },
  {
    event: 'tray:set-toast-monitor',
    handler: 'onSetToastMonitor',
    run: (h, payload) => {
      if (typeof payload === 'string') h.onSetToastMonitor(payload);
      else logWarn('app', 'tray monitor choice without a monitor id:', payload);
    },
  },
];

/**
 * Subscribes the present handlers one after the other. A failed subscription leaves the events
 * after it unheard; the removal given removes every subscription that was made.
 */
export async function subscribeTrayEvents(
  handlers: Handlers,
  listen: TrayListen = (event, handler) => hostListen(event, (e) => handler(e.payload)),
): Promise<Unsubscribe> {
  const removals: Unsubscribe[] = [];
  const removeAll = () => removals.splice(0).forEach((remove) => remove());
  for (const binding of trayBindings) {
    if (!handlers[binding.handler]) continue;
    try {
      removals.push(
        await listen(binding.event, (payload) =>
          binding.run(handlers as TrayEventHandlers, payload),
        ),
      );
    } catch (error) {
      logWarn('app', 'tray events unheard from', binding.event, error);
      break;
    }
  }
  return removeAll;
}
