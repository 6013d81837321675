// What the dispatcher asks of the host: the two own commands and the notification service.
import { invoke } from '@framework/core';
import {
  isPermissionGranted,
  requestPermission,
  sendNotification,
  type NotificationOptions,
  type PermissionState,
} from '@framework/notification';

import type { ToastPayload } from './toastPayload';

export interface NotifyHost {
  showToast(payload: ToastPayload): Promise<void>;
  sendPriorityNotification(title: string, body: string, priority: number): Promise<void>;
  isPermissionGranted(): Promise<boolean>;
  requestPermission(): Promise<PermissionState>;
  /** A plain desktop notification, without priority. */
  sendNotification(options: NotificationOptions): Promise<void>;
}

export const frameworkNotifyHost: NotifyHost = {
  showToast: (payload) => invoke<void>('show_toast', { payload }),
  sendPriorityNotification: (title, body, priority) =>
    invoke<void>('send_priority_notification', { title, body, priority }),
  isPermissionGranted,
  requestPermission,
  sendNotification,
};
