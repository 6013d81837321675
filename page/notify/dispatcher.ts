// One new message becomes one notification: a pop-up card through the toast window, falling back
// to a native notification, or a native one when the user chose those, falling back to the pop-up
// where no native one can be shown. The sound starts alongside.
import type { Application, Message } from '../client/types';
import { logWarn } from '../shared/log';
import { isAppMuted } from '../store/appMutes';
import type { Settings } from '../store/settings';
import { NotifyDeliveryError } from './deliveryError';
import { deliverNativeNotification } from './nativeNotification';
import {
  createPermissionTracker,
  type NotificationPermissionState,
} from './notificationPermission';
import { frameworkNotifyHost, type NotifyHost } from './notifyHost';
import { playNotificationSound } from './soundPlayer';
import { buildToastPayload } from './toastPayload';

export type NotifySettings = Pick<
  Settings,
  'gotifyUrl' | 'appMutes' | 'notificationSound' | 'useNativeNotifications'
>;

type MaybeApplication = Application | null | undefined;

export interface NotificationDispatcher {
  /** Fails with `NotifyDeliveryError` when neither path showed the message. */
  notifyMessage(
    message: Message,
    application: MaybeApplication,
    settings: NotifySettings,
  ): Promise<void>;
  showCustomToast(
    message: Message,
    application: MaybeApplication,
    gotifyUrl: string,
  ): Promise<void>;
  /** Also completes when nothing was shown for lack of permission or of a notification service. */
  sendNativeNotification(message: Message, application: MaybeApplication): Promise<void>;
  notificationPermissionState(): Promise<NotificationPermissionState>;
  requestNotificationPermission(): Promise<NotificationPermissionState>;
}

export interface DispatcherDeps {
  host?: NotifyHost;
  playSound?: (sound: unknown, priority: number) => Promise<void>;
  /** Epoch milliseconds, for mute expiries. */
  now?: () => number;
}

const nativeNotPermitted = 'native not permitted';
const noNotificationService = 'no notification service';

const logSoundFailure = (error: unknown) => logWarn('sound', 'notification sound failed:', error);

export function createNotificationDispatcher(deps: DispatcherDeps = {}): NotificationDispatcher {
  const host = deps.host ?? frameworkNotifyHost;
  const playSound = deps.playSound ?? playNotificationSound;
  const now = deps.now ?? Date.now;
  const permissions = createPermissionTracker(host);

  // Not awaited: a notification never waits for, or fails because of, its sound.
  function startSound(sound: unknown, priority: unknown): void {
    try {
      playSound(sound, typeof priority === 'number' ? priority : 0).catch(logSoundFailure);
    } catch (error) {
      logSoundFailure(error);
    }
  }

  async function showCustomToast(
    message: Message,
    application: MaybeApplication,
    gotifyUrl: string,
  ): Promise<void> {
    try {
      await host.showToast(buildToastPayload(message, application, gotifyUrl));
    } catch (error) {
      logWarn('toast', 'show_toast invoke failed:', error);
      throw error;
    }
  }

  async function sendNativeNotification(
    message: Message,
    application: MaybeApplication,
  ): Promise<void> {
    if ((await permissions.current()) === 'granted')
      await deliverNativeNotification(host, message, application);
  }

  // The user's choice: a native notification, or the pop-up where none can be shown. A refused or
  // not yet given permission shows nothing.
  async function notifyNatively(
    message: Message,
    application: MaybeApplication,
    gotifyUrl: string,
  ): Promise<void> {
    const permission = await permissions.current();
    if (permission === 'default' || permission === 'denied') return;
    let nativeFailure: unknown = new Error(noNotificationService);
    if (permission === 'granted') {
      try {
        await deliverNativeNotification(host, message, application);
        return;
      } catch (error) {
        nativeFailure = error;
      }
    }
    logWarn('notify', 'native notification not shown, showing the pop-up instead:', nativeFailure);
    try {
      await showCustomToast(message, application, gotifyUrl);
    } catch (popupFailure) {
      throw new NotifyDeliveryError([popupFailure, nativeFailure]);
    }
  }

  async function notifyMessage(
    message: Message,
    application: MaybeApplication,
    settings: NotifySettings,
  ): Promise<void> {
    if (isAppMuted(settings.appMutes, message.appid, now())) {
      logWarn('notify', 'app muted, skipping', message.appid);
      return;
    }
    startSound(settings.notificationSound, message.priority);
    if (settings.useNativeNotifications === true) {
      logWarn('notify', 'using native (user preference)', message.id);
      await notifyNatively(message, application, settings.gotifyUrl);
      return;
    }
    logWarn('notify', 'dispatching custom toast', message.id);
    let popupFailure: unknown;
    try {
      await showCustomToast(message, application, settings.gotifyUrl);
      return;
    } catch (error) {
      popupFailure = error;
    }
    logWarn('notify', 'custom toast failed, falling back to native:', popupFailure);
    const permission = await permissions.current();
    // Nothing was shown at all: the caller must count this as lost, not delivered.
    if (permission !== 'granted') {
      const why = permission === 'unavailable' ? noNotificationService : nativeNotPermitted;
      throw new NotifyDeliveryError([popupFailure, new Error(why)]);
    }
    try {
      await deliverNativeNotification(host, message, application);
    } catch (nativeFailure) {
      throw new NotifyDeliveryError([popupFailure, nativeFailure]);
    }
  }

  return {
    notifyMessage,
    showCustomToast,
    sendNativeNotification,
    notificationPermissionState: permissions.current,
    requestNotificationPermission: permissions.request,
  };
}

/** The page's dispatcher, on the real host and sound player. */
export const {
  notifyMessage,
  showCustomToast,
  sendNativeNotification,
  notificationPermissionState,
  requestNotificationPermission,
} = createNotificationDispatcher();
