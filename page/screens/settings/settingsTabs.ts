// The six sections of the settings view, in the order of the tab list and of search results.
import { settingsTabs as settingsTabIds, type SettingsTab } from '../../store/settings';

export const settingsTabs: ReadonlyArray<{ id: SettingsTab; label: string }> = [
  { id: 'connection', label: 'Connection' },
  { id: 'alerts', label: 'Alerts' },
  { id: 'popup', label: 'Popup' },
  { id: 'appearance', label: 'Appearance' },
  { id: 'data', label: 'Data' },
  { id: 'about', label: 'About' },
];

/** Lower case; a query matches a tab when one of its keywords contains it. */
export const settingsSearchKeywords: Readonly<Record<SettingsTab, readonly string[]>> = {
  connection: ['connection', 'gotify', 'server url', 'client token', 'test connection', 'save'],
  alerts: [
    'alerts',
    'notifications',
    'notification style',
    'native notifications',
    'custom toast',
    'muted apps',
    'sound',
    'volume',
    'chime',
    'alert',
    'quiet hours',
    'snooze',
    'pause',
  ],
  popup: [
    'popup',
    'toast',
    'placement',
    'position',
    'corner',
    'monitor',
    'screen',
    'extra bottom clearance',
    'preview',
    'behavior',
    'max stacked toasts',
    'dismiss',
    'duration',
    'timeout',
    'auto dismiss',
    'queue',
    'displace',
    'style',
    'font',
    'spacing',
    'radius',
    'shadow-sm',
  ],
  appearance: ['appearance', 'theme', 'light', 'dark', 'system', 'lagoon', 'dusk'],
  data: [
    'data',
    'backup',
    'export',
    'import',
    'settings backup',
    'local data',
    'pinned',
    'dismissed',
    'read',
    'reset local state',
    'cleanup',
    'delete',
    'server delete',
    'by app',
    'by age',
    'older messages',
  ],
  about: ['about', 'updates', 'build', 'version', 'commit', 'check for updates'],
};

/** A stored tab that is not one of the six opens the Connection tab. */
export function normalizeSettingsTab(value: unknown): SettingsTab {
  return settingsTabIds.find((id) => id === value) ?? 'connection';
}

export function searchSettingsTabs(query: string): SettingsTab[] {
  const needle = query.trim().toLowerCase();
  if (needle === '') return [];
  return settingsTabs
    .map((tab) => tab.id)
    .filter((id) => settingsSearchKeywords[id].some((keyword) => keyword.includes(needle)));
}

export function settingsTabLabel(id: SettingsTab): string {
  return settingsTabs.find((tab) => tab.id === id)?.label ?? id;
}
