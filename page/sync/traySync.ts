// The tray's labels and monitor check and the toast window's settings, kept in step with the
// saved settings. Each call waits for the one before; a failed tray command changes nothing else.
import {
  clampDismissSeconds,
  defaultToastPlacement,
  normalizeDismissMode,
} from '../store/toastSettings';
import { normalizeNotificationSound } from '../store/notificationSound';
import type { Settings } from '../store/settings';
import { logWarn } from '../shared/log';
import type { MainAppDeps } from './deps';

export interface HostSync {
  syncTrayPauseLabel(paused: boolean): Promise<void>;
  syncTraySoundLabel(enabled: boolean): Promise<void>;
  syncTrayToastMonitor(id: string): Promise<void>;
  /** The three tray entries from the settings, in this order. */
  syncTray(settings: Settings): Promise<void>;
  broadcast(event: ToastSettingsEvent, payload: unknown): Promise<void>;
  broadcastDismissTime(mode: unknown, seconds: unknown): Promise<void>;
  /** Every toast setting but the theme, as after an import. */
  broadcastAll(settings: Settings): Promise<void>;
}

export type ToastSettingsEvent =
  | 'toast:monitor-changed'
  | 'toast:placement-changed'
  | 'toast:bottom-offset-changed'
  | 'toast:max-stack-changed'
  | 'toast:overflow-mode-changed'
  | 'toast:dismiss-time-changed'
  | 'toast:style-changed';

export const toastMonitorOf = (settings: Settings): string => settings.toastMonitor ?? 'auto';

export function createHostSync(deps: Pick<MainAppDeps, 'invoke' | 'emit'>): HostSync {
  const tray = (command: string, args: Record<string, unknown>) =>
    deps.invoke(command, args).then(
      () => undefined,
      () => undefined,
    );

  async function broadcast(event: ToastSettingsEvent, payload: unknown) {
    try {
      await deps.emit(event, payload);
    } catch (error) {
      logWarn('app', 'broadcast failed:', event, error);
    }
  }

  const syncTrayPauseLabel = (paused: boolean) => tray('set_tray_pause_label', { paused });
  const syncTraySoundLabel = (enabled: boolean) => tray('set_tray_sound_label', { enabled });
  const syncTrayToastMonitor = (id: string) => tray('set_tray_toast_monitor', { id });
  const broadcastDismissTime = (mode: unknown, seconds: unknown) =>
    broadcast('toast:dismiss-time-changed', {
      mode: normalizeDismissMode(mode),
      seconds: clampDismissSeconds(seconds),
    });

  return {
    syncTrayPauseLabel,
    syncTraySoundLabel,
    syncTrayToastMonitor,
    async syncTray(settings) {
      await syncTrayPauseLabel(settings.notificationsPaused);
      await syncTraySoundLabel(normalizeNotificationSound(settings.notificationSound).enabled);
      await syncTrayToastMonitor(toastMonitorOf(settings));
    },
    broadcast,
    broadcastDismissTime,
    async broadcastAll(settings) {
      await broadcast('toast:monitor-changed', toastMonitorOf(settings));
      await broadcast('toast:placement-changed', settings.toastPlacement ?? defaultToastPlacement);
      await broadcast('toast:bottom-offset-changed', settings.toastBottomOffset ?? 0);
      await broadcast('toast:max-stack-changed', settings.toastMaxStack ?? 3);
      await broadcast('toast:overflow-mode-changed', settings.toastOverflowMode ?? 'displace');
      await broadcastDismissTime(settings.toastDismissMode, settings.toastDismissSeconds);
      await broadcast('toast:style-changed', settings.toastStyle ?? null);
    },
  };
}
