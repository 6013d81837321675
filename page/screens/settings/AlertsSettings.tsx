import type { SettingsPanelProps } from '../../sync/screenProps';
import { SettingsGrid } from '../../ui';
import { MutedAppsCard } from './MutedAppsCard';
import { NativeNotificationsCard } from './NativeNotificationsCard';
import { NotificationSoundCard } from './NotificationSoundCard';
import { NotificationStyleCard } from './NotificationStyleCard';
import { QuietHoursCard } from './QuietHoursCard';

export type AlertsSettingsProps = Pick<
  SettingsPanelProps,
  | 'useNativeNotifications'
  | 'onUseNativeNotificationsChange'
  | 'notificationSound'
  | 'onNotificationSoundChange'
  | 'appMutes'
  | 'applications'
  | 'onUnmuteApp'
  | 'quietHours'
  | 'onQuietHoursChange'
>;

/** How new messages reach the user: pop-up or native, sound, quiet hours, mutes. */
export function AlertsSettings(props: AlertsSettingsProps) {
  return (
    <SettingsGrid>
      <NotificationStyleCard
        useNative={props.useNativeNotifications}
        onChange={props.onUseNativeNotificationsChange}
      />
      <NotificationSoundCard
        value={props.notificationSound}
        onChange={props.onNotificationSoundChange}
      />
      <QuietHoursCard quietHours={props.quietHours} onChange={props.onQuietHoursChange} />
      <MutedAppsCard
        appMutes={props.appMutes}
        applications={props.applications}
        onUnmute={props.onUnmuteApp}
      />
      {props.useNativeNotifications ? <NativeNotificationsCard /> : null}
    </SettingsGrid>
  );
}
