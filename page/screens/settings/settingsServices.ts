// What the settings tabs reach outside the page: the network for the connection test, the sound
// player, the notification permission and the monitor list. Tests provide their own.
import { createContext, useContext } from 'react';
import { invoke } from '@framework/core';
import { fetch as hostFetch } from '@framework/http';
import type { HttpFetch } from '../../client';
import {
  notificationPermissionState,
  requestNotificationPermission,
} from '../../notify/dispatcher';
import type { NotificationPermissionState } from '../../notify/notificationPermission';
import { playNotificationSound } from '../../notify/soundPlayer';
import type { NotificationSound } from '../../store/notificationSound';

export interface SettingsServices {
  http: HttpFetch;
  now(): Date;
  playSound(sound: NotificationSound, priority: number): Promise<void>;
  notificationPermissionState(): Promise<NotificationPermissionState>;
  requestNotificationPermission(): Promise<NotificationPermissionState>;
  /** The host's answer as it came; the caller checks its shape. */
  listMonitors(): Promise<unknown>;
}

export const pageSettingsServices: SettingsServices = {
  http: hostFetch,
  now: () => new Date(),
  playSound: playNotificationSound,
  notificationPermissionState,
  requestNotificationPermission,
  listMonitors: () => invoke<unknown>('list_monitors'),
};

export const SettingsServicesContext = createContext<SettingsServices>(pageSettingsServices);

export function useSettingsServices(): SettingsServices {
  return useContext(SettingsServicesContext);
}
