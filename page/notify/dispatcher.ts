// One new message becomes one notification: a pop-up card through the toast window, falling back
// to a native notification, or a native one when the user chose those. The sound starts alongside.
import type { Application, Message } from '../client/types';
import { logWarn } from '../shared/log';
import { isAppMuted } from '../store/appMutes';
import type { Settings } from '../store/settings';
import { NotifyDeliveryError } from './deliveryError';
import { deliverNativeNotification, type NativeOutcome } from './nativeNotification';
import {
  askNotificationPermission,
  queryNotificationPermission,
  type NotificationPermissionState,
} from './notificationPermission';
import { frameworkNotifyHost, type NotifyHost } from './notifyHost';
import { rememberGrant } from './rememberedGrant';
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
  /** Also completes when nothing was shown for lack of permission. */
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

const logSoundFailure = (error: unknown) => logWarn('sound', 'notification sound failed:', error);

export function createNotificationDispatcher(deps: DispatcherDeps = {}): NotificationDispatcher {
  const host = rememberGrant(deps.host ?? frameworkNotifyHost);
  const playSound = deps.playSound ?? playNotificationSound;
  const now = deps.now ?? Date.now;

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
    await deliverNativeNotification(host, message, application);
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
      await sendNativeNotification(message, application);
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
    let outcome: NativeOutcome;
    try {
      outcome = await deliverNativeNotification(host, message, application);
    } catch (nativeFailure) {
      throw new NotifyDeliveryError([popupFailure, nativeFailure]);
    }
    // Nothing was shown at all: the caller must count this as lost, not delivered.
    if (outcome === 'not-permitted')
      throw new NotifyDeliveryError([popupFailure, new Error(nativeNotPermitted)]);
  }

  return {
    notifyMessage,
    showCustomToast,
    sendNativeNotification,
    notificationPermissionState: () => queryNotificationPermission(host),
    requestNotificationPermission: () => askNotificationPermission(host),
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
