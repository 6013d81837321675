// For tests: the settings tabs over fake services, and the panel's inputs with recording handlers.
import { render } from '@testing-library/react';
import type { ReactElement } from 'react';
import { emptyLocalState } from '../../store/localState';
import type { SettingsPanelProps } from '../../sync/screenProps';
import { SettingsServicesContext, type SettingsServices } from './settingsServices';

export function fakeServices(overrides: Partial<SettingsServices> = {}): SettingsServices {
  return {
    http: async () => {
      throw new Error('no network in tests');
    },
    now: () => new Date(2024, 4, 1, 12, 0),
    playSound: vi.fn(async () => undefined),
    notificationPermissionState: async () => 'default',
    requestNotificationPermission: async () => 'granted',
    listMonitors: () => new Promise(() => undefined),
    ...overrides,
  };
}

export function renderWithServices(ui: ReactElement, services: SettingsServices = fakeServices()) {
  const wrap = (child: ReactElement) => (
    <SettingsServicesContext.Provider value={services}>{child}</SettingsServicesContext.Provider>
  );
  const utils = render(wrap(ui));
  return { ...utils, rerender: (next: ReactElement) => utils.rerender(wrap(next)) };
}

const resolved = () => vi.fn(async () => undefined);

export function panelProps(overrides: Partial<SettingsPanelProps> = {}): SettingsPanelProps {
  return {
    initial: {
      gotifyUrl: 'https://gotify.lan',
      clientToken: 'Cabcdefghijklmn',
      notificationsPaused: false,
    },
    onSave: resolved(),
    onCancel: vi.fn(),
    canCancel: true,
    tokenProblem: null,
    pinnedCount: 0,
    dismissedCount: 0,
    readCount: 0,
    messages: [],
    localState: emptyLocalState,
    onDeleteMany: vi.fn(),
    onResetLocalState: vi.fn(async () => emptyLocalState),
    onExportSettingsBackup: vi.fn(() => '{}'),
    onImportSettingsBackup: vi.fn(async () => ({ newServer: null })),
    gotifyUrl: 'https://gotify.lan',
    quietHours: undefined,
    onQuietHoursChange: resolved(),
    themePreference: 'system',
    onThemeChange: resolved(),
    useNativeNotifications: false,
    onUseNativeNotificationsChange: resolved(),
    notificationSound: undefined,
    onNotificationSoundChange: resolved(),
    toastBottomOffset: 0,
    onToastBottomOffsetChange: resolved(),
    toastPlacement: 'bottom-right',
    onToastPlacementChange: resolved(),
    toastMonitor: 'auto',
    onToastMonitorChange: resolved(),
    toastMaxStack: 3,
    onToastMaxStackChange: resolved(),
    toastOverflowMode: 'displace',
    onToastOverflowModeChange: resolved(),
    toastDismissMode: 'priority',
    toastDismissSeconds: 6,
    onToastDismissChange: resolved(),
    toastStyle: {},
    onToastStyleChange: resolved(),
    onToastStyleReset: resolved(),
    appMutes: undefined,
    applications: [],
    onUnmuteApp: resolved(),
    onLastSettingsTabChange: resolved(),
    retention: undefined,
    storedMessageCount: 0,
    oldestStoredDate: null,
    onSetRetention: resolved(),
    ...overrides,
  };
}
