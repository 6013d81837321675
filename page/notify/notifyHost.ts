// What the dispatcher asks of the host: the two own commands and the notification service.
import { invoke, type UnlistenFn } from '@framework/core';
import {
  onPermissionStateChange,
  permissionState,
  requestPermission,
  sendNotification,
  type NotificationOptions,
} from '@framework/notification';

import type { ToastPayload } from './toastPayload';

export interface NotifyHost {
  showToast(payload: ToastPayload): Promise<void>;
  sendPriorityNotification(title: string, body: string, priority: number): Promise<void>;
  /** The host's answers are read as texts: anything unknown is no state. */
  permissionState(): Promise<unknown>;
  onPermissionStateChange(handler: (state: unknown) => void): Promise<UnlistenFn>;
  requestPermission(): Promise<unknown>;
  /** A plain desktop notification, without priority. */
  sendNotification(options: NotificationOptions): Promise<void>;
}

export const frameworkNotifyHost: NotifyHost = {
  showToast: (payload) => invoke<void>('show_toast', { payload }),
  sendPriorityNotification: (title, body, priority) =>
    invoke<void>('send_priority_notification', { title, body, priority }),
  permissionState,
  onPermissionStateChange,
  requestPermission,
  sendNotification,
};
