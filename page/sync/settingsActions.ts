// Every settings change of the main window: saved first, then its follow-ups in order (tray,
// toast window, reconnect, prune). A failed save reaches the caller and nothing follows it.
import { muteForever, clearAppMute, setAppMute } from '../store/appMutes';
import { emptyLocalState, type LocalState } from '../store/localState';
import { normalizeNotificationSound, type NotificationSound } from '../store/notificationSound';
import type { RetentionPolicy } from '../store/retention';
import {
  isConfigured,
  type QuietHours,
  type Settings,
  type SettingsTab,
  type ThemePreference,
  type ToastStyleOverrides,
} from '../store/settings';
import {
  clampDismissSeconds,
  clampMaxStack,
  normalizeDismissMode,
  roundBottomOffset,
  type ToastOverflowMode,
  type ToastPlacement,
} from '../store/toastSettings';
import { nextTimeOfDay } from '../notify/clock';
import type { Connection } from './connection';
import type { Context } from './context';
import type { Database } from './database';
import { errorMessage } from './errorMessage';
import type { HostSync } from './traySync';

/** The header's and the tray's actions on the settings. */
export interface PauseActions {
  togglePause(): Promise<void>;
  toggleSound(): Promise<void>;
  snoozeFor(durationMs: number): Promise<void>;
  snoozeUntilNineAm(): Promise<void>;
  clearSnooze(): Promise<void>;
  setToastMonitor(id: string): Promise<void>;
  onMuteApp(appId: number, durationMs: number): Promise<void>;
  onUnmuteApp(appId: number): Promise<void>;
}

/** What an import tells the user beyond its success. */
export interface ImportedBackup {
  /** The other server the backup named; the stored token was not kept for it. */
  newServer: string | null;
}

/** The settings panel's actions. */
export interface SettingsPanelActions {
  saveConnectionSettings(partial: Pick<Settings, 'gotifyUrl' | 'clientToken'>): Promise<void>;
  onThemeChange(preference: ThemePreference): Promise<void>;
  onUseNativeNotificationsChange(enabled: boolean): Promise<void>;
  onNotificationSoundChange(sound: NotificationSound): Promise<void>;
  onQuietHoursChange(quietHours: QuietHours): Promise<void>;
  onToastPlacementChange(placement: ToastPlacement): Promise<void>;
  onToastMonitorChange(id: string): Promise<void>;
  onToastBottomOffsetChange(offset: number): Promise<void>;
  onToastMaxStackChange(count: number): Promise<void>;
  onToastOverflowModeChange(mode: ToastOverflowMode): Promise<void>;
  onToastDismissChange(mode: string, seconds: number): Promise<void>;
  /** The edited keys, merged into the stored ones. */
  onToastStyleChange(edited: ToastStyleOverrides): Promise<void>;
  onToastStyleReset(): Promise<void>;
  onLastSettingsTabChange(tab: SettingsTab): Promise<void>;
  onSetRetention(policy: RetentionPolicy): Promise<void>;
  /** The backup text of the current settings. */
  onExportSettingsBackup(): string;
  /** Rejects with the parser's error for a text that is no backup; nothing changes then. */
  onImportSettingsBackup(text: string): Promise<ImportedBackup>;
  onResetLocalState(): Promise<LocalState>;
}

export type SettingsActions = PauseActions & SettingsPanelActions;

export function tokenProblemOf(settings: { tokenFailure(): unknown }): string | null {
  const failure = settings.tokenFailure();
  return failure === null ? null : errorMessage(failure);
}

export function createSettingsActions<F>(
  ctx: Context<F>,
  parts: { connection: Connection; database: Database; host: HostSync },
): SettingsActions {
  const { deps, work } = ctx;
  const { host } = parts;

  const noteTokenState = () => ctx.set({ tokenProblem: tokenProblemOf(deps.settings) });

  async function saved(run: Promise<Settings>): Promise<Settings> {
    try {
      const settings = await run;
      ctx.set({ settings });
      return settings;
    } finally {
      noteTokenState();
    }
  }

  const save = (partial: Partial<Settings>) => saved(deps.settings.updateSettings(partial));
  const modify = (change: (current: Settings) => Partial<Settings>) =>
    saved(deps.settings.modifySettings(change));
  const tickClock = () => ctx.set({ clockNow: deps.now() });

  async function setToastMonitor(id: string) {
    await save({ toastMonitor: id });
    await host.syncTrayToastMonitor(id);
    await host.broadcast('toast:monitor-changed', id);
  }

  return {
    async togglePause() {
      const settings = await modify((now) => ({ notificationsPaused: !now.notificationsPaused }));
      await host.syncTrayPauseLabel(settings.notificationsPaused);
    },
    async toggleSound() {
      const settings = await modify((now) => {
        const sound = normalizeNotificationSound(now.notificationSound);
        return { notificationSound: { ...sound, enabled: !sound.enabled } };
      });
      await host.syncTraySoundLabel(normalizeNotificationSound(settings.notificationSound).enabled);
    },
    async snoozeFor(durationMs) {
      await save({ notificationsSnoozedUntil: deps.now() + durationMs });
      tickClock();
    },
    async snoozeUntilNineAm() {
      await save({ notificationsSnoozedUntil: nextTimeOfDay(9, 0, new Date(deps.now())) });
      tickClock();
    },
    async clearSnooze() {
      await save({ notificationsSnoozedUntil: undefined });
      tickClock();
    },
    setToastMonitor,
    async onMuteApp(appId, durationMs) {
      const expiry = durationMs >= muteForever ? muteForever : deps.now() + durationMs;
      await modify((now) => ({ appMutes: setAppMute(now.appMutes, appId, expiry) }));
    },
    async onUnmuteApp(appId) {
      await modify((now) => ({ appMutes: clearAppMute(now.appMutes, appId) }));
    },

    async saveConnectionSettings(partial) {
      const settings = await save(partial);
      ctx.set({ settingsOpen: false });
      await parts.connection.connectServer(settings);
    },
    async onThemeChange(themePreference) {
      // The theme follows from the saved settings (see the runtime's theme watch).
      await save({ themePreference });
    },
    async onUseNativeNotificationsChange(useNativeNotifications) {
      await save({ useNativeNotifications });
    },
    async onNotificationSoundChange(notificationSound) {
      const settings = await save({ notificationSound });
      await host.syncTraySoundLabel(normalizeNotificationSound(settings.notificationSound).enabled);
    },
    async onQuietHoursChange(quietHours) {
      await save({ quietHours });
      tickClock();
    },
    async onToastPlacementChange(toastPlacement) {
      await save({ toastPlacement });
      await host.broadcast('toast:placement-changed', toastPlacement);
    },
    async onToastBottomOffsetChange(offset) {
      const toastBottomOffset = roundBottomOffset(offset);
      await save({ toastBottomOffset });
      await host.broadcast('toast:bottom-offset-changed', toastBottomOffset);
    },
    onToastMonitorChange: setToastMonitor,
    async onToastMaxStackChange(count) {
      const toastMaxStack = clampMaxStack(count);
      await save({ toastMaxStack });
      await host.broadcast('toast:max-stack-changed', toastMaxStack);
    },
    async onToastOverflowModeChange(toastOverflowMode) {
      await save({ toastOverflowMode });
      await host.broadcast('toast:overflow-mode-changed', toastOverflowMode);
    },
    async onToastDismissChange(mode, seconds) {
      const settings = await save({
        toastDismissMode: normalizeDismissMode(mode),
        toastDismissSeconds: clampDismissSeconds(seconds),
      });
      await host.broadcastDismissTime(settings.toastDismissMode, settings.toastDismissSeconds);
    },
    async onToastStyleChange(edited) {
      // Merged at its turn in the save queue, so an edit made while the previous one saves keeps it.
      const settings = await modify((now) => ({ toastStyle: { ...now.toastStyle, ...edited } }));
      await host.broadcast('toast:style-changed', settings.toastStyle ?? null);
    },
    async onToastStyleReset() {
      await save({ toastStyle: undefined });
      await host.broadcast('toast:style-changed', null);
    },
    async onLastSettingsTabChange(lastSettingsTab) {
      await save({ lastSettingsTab });
    },
    async onSetRetention(retention) {
      await save({ retention });
      await parts.database.prune('prune-on-change failed:');
    },
    onExportSettingsBackup: () => deps.backup.exportText(ctx.get().settings),
    async onImportSettingsBackup(text) {
      const imported = deps.backup.importedSettings(ctx.get().settings, text);
      const settings = await saved(deps.settings.replaceSettings(imported.settings));
      await host.syncTray(settings);
      await host.broadcastAll(settings);
      if (isConfigured(settings)) await parts.connection.connectServer(settings);
      return { newServer: imported.newServer };
    },
    async onResetLocalState() {
      // Emptied at once: a marker change while the reset is written builds on the empty markers,
      // so the save that follows it cannot bring the old ones back.
      const previous = ctx.get().localState;
      ctx.set({ localState: emptyLocalState });
      try {
        const empty = await deps.localState.resetLocalState();
        // The file now holds these markers, so they may be saved from here on.
        work.localStateLoaded = true;
        return empty;
      } catch (error) {
        if (ctx.get().localState === emptyLocalState) ctx.set({ localState: previous });
        throw error;
      }
    },
  };
}
