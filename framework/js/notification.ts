// Desktop notifications through the host's notification service.
import { invoke, listen, type UnlistenFn } from './core';

export type PermissionState = 'granted' | 'denied' | 'default';

/** A permission, or "unavailable" while no notification service runs on the desktop. */
export type NotificationState = PermissionState | 'unavailable';

const stateChanged = 'notification:state-changed';

export interface NotificationOptions {
  title: string;
  body: string;
}

function webViewPermission(): PermissionState {
  return typeof Notification === 'undefined' ? 'default' : Notification.permission;
}

/** The web view's own decision wins once it has one; until then the host answers. */
export async function isPermissionGranted(): Promise<boolean> {
  const own = webViewPermission();
  if (own !== 'default') return own === 'granted';
  return invoke<boolean>('notification|is_permission_granted');
}

/** The web view's own decision wins once it has one; until then the host answers. */
export async function permissionState(): Promise<NotificationState> {
  const own = webViewPermission();
  if (own !== 'default') return own;
  return invoke<NotificationState>('notification|permission_state');
}

/** The host tells when a notification service comes or goes, or the user answers. */
export function onPermissionStateChange(handler: (state: unknown) => void): Promise<UnlistenFn> {
  return listen<unknown>(stateChanged, (event) => handler(event.payload));
}

/** Asks the user unless they already answered; "unavailable" without a notification service. */
export function requestPermission(): Promise<NotificationState> {
  return invoke<NotificationState>('notification|request_permission');
}

/** A plain desktop notification. */
export function sendNotification(options: NotificationOptions): Promise<void> {
  return invoke<void>('notification|notify', { title: options.title, body: options.body });
}
