// Desktop notifications through the host's notification service.
import { invoke } from './core';

export type PermissionState = 'granted' | 'denied' | 'default';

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

/** Asks the user unless they already answered. */
export function requestPermission(): Promise<PermissionState> {
  return invoke<PermissionState>('notification|request_permission');
}

/** A plain desktop notification. */
export function sendNotification(options: NotificationOptions): Promise<void> {
  return invoke<void>('notification|notify', { title: options.title, body: options.body });
}
