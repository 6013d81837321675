// The native-notification state, kept in the page and followed as the host reports changes, so a
// notification goes out without first asking the host.
import { logWarn } from '../shared/log';
import type { NotifyHost } from './notifyHost';

/** "unavailable": no notification service runs on this desktop, so nothing native can show. */
export type NotificationPermissionState = 'granted' | 'default' | 'denied' | 'unavailable';

const knownStates: readonly string[] = ['granted', 'default', 'denied', 'unavailable'];

function readState(value: unknown): NotificationPermissionState | null {
  return typeof value === 'string' && knownStates.includes(value)
    ? (value as NotificationPermissionState)
    : null;
}

export interface PermissionTracker {
  /** The kept state; the host is asked until it has answered once. */
  current(): Promise<NotificationPermissionState>;
  /** Asks the user unless notifications are already allowed; the answer is kept. */
  request(): Promise<NotificationPermissionState>;
}

export function createPermissionTracker(host: NotifyHost): PermissionTracker {
  let known: NotificationPermissionState | null = null;
  let asking: Promise<NotificationPermissionState> | null = null;
  let following = false;
  // Counts reported changes, so that a query answered after one cannot overwrite it.
  let changes = 0;

  const keep = (state: NotificationPermissionState) => {
    known = state;
    changes += 1;
  };

  // Registered before the first query, so no change can fall between its answer and the listener.
  function follow() {
    if (following) return;
    following = true;
    host
      .onPermissionStateChange((value) => {
        const state = readState(value);
        if (state !== null) keep(state);
      })
      .catch((error: unknown) => {
        // Without the changes a kept state could go stale: ask every time until they follow.
        following = false;
        known = null;
        logWarn('notify', 'notification permission changes not followed:', error);
      });
  }

  async function query(): Promise<NotificationPermissionState> {
    const seen = changes;
    try {
      const state = readState(await host.permissionState()) ?? 'unavailable';
      if (changes === seen && following) known = state;
      return known ?? state;
    } catch (error) {
      // Not kept: the next notification asks again.
      logWarn('notify', 'notification permission query failed:', error);
      return 'unavailable';
    }
  }

  function current(): Promise<NotificationPermissionState> {
    follow();
    if (known !== null) return Promise.resolve(known);
    if (asking === null)
      asking = query().finally(() => {
        asking = null;
      });
    return asking;
  }

  async function request(): Promise<NotificationPermissionState> {
    if ((await current()) === 'granted') return 'granted';
    try {
      const answer = readState(await host.requestPermission()) ?? 'default';
      keep(answer);
      return answer;
    } catch (error) {
      logWarn('notify', 'notification permission request failed:', error);
      return 'unavailable';
    }
  }

  return { current, request };
}
