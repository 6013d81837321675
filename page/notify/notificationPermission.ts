// The native-notification permission as the Alerts tab shows and asks for it.
import type { NotifyHost } from './notifyHost';

export type NotificationPermissionState = 'granted' | 'default' | 'denied';

/** A query that fails reads as "denied": the user can do nothing about it from here. */
export async function queryNotificationPermission(
  host: NotifyHost,
): Promise<NotificationPermissionState> {
  try {
    return (await host.isPermissionGranted()) ? 'granted' : 'default';
  } catch {
    return 'denied';
  }
}

export async function askNotificationPermission(
  host: NotifyHost,
): Promise<NotificationPermissionState> {
  try {
    if (await host.isPermissionGranted()) return 'granted';
    const answer = await host.requestPermission();
    return answer === 'granted' || answer === 'denied' ? answer : 'default';
  } catch {
    return 'denied';
  }
}
