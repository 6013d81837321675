import type { SettingsTab } from '../../store/settings';
import type { SettingsPanelProps } from '../../sync/screenProps';
import { AboutSettings } from './AboutSettings';
import { AlertsSettings } from './AlertsSettings';
import { AppearanceSettings } from './AppearanceSettings';
import { ConnectionSettings, type ConnectionSettingsProps } from './ConnectionSettings';
import { DataSettings } from './DataSettings';
import { PopupSettings } from './PopupSettings';
import { quietly } from './quietly';

export interface SettingsTabBodyProps {
  tab: SettingsTab;
  panel: SettingsPanelProps;
  connection: ConnectionSettingsProps;
}

/** One tab's body, with the panel's inputs under the names the body uses. */
export function SettingsTabBody({ tab, panel, connection }: SettingsTabBodyProps) {
  switch (tab) {
    case 'connection':
      return <ConnectionSettings {...connection} />;
    case 'alerts':
      return <AlertsSettings {...panel} />;
    case 'popup':
      return (
        <PopupSettings
          useNativeNotifications={panel.useNativeNotifications}
          toastPlacement={panel.toastPlacement}
          onToastPlacementChange={panel.onToastPlacementChange}
          toastMonitor={panel.toastMonitor}
          onToastMonitorChange={panel.onToastMonitorChange}
          toastBottomOffset={panel.toastBottomOffset}
          onToastBottomOffsetChange={panel.onToastBottomOffsetChange}
          style={panel.toastStyle}
          onChange={panel.onToastStyleChange}
          onReset={panel.onToastStyleReset}
          maxStack={panel.toastMaxStack}
          onMaxStackChange={panel.onToastMaxStackChange}
          overflowMode={panel.toastOverflowMode}
          onOverflowModeChange={panel.onToastOverflowModeChange}
          dismissMode={panel.toastDismissMode}
          dismissSeconds={panel.toastDismissSeconds}
          onDismissChange={panel.onToastDismissChange}
        />
      );
    case 'appearance':
      return (
        <AppearanceSettings
          themePreference={panel.themePreference}
          onChange={quietly(panel.onThemeChange)}
        />
      );
    case 'data':
      return <DataSettings {...panel} />;
    case 'about':
      return <AboutSettings />;
  }
}
