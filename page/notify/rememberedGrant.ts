// The notification permission, asked for until it is granted and remembered from then on.
import type { NotifyHost } from './notifyHost';

/**
 * Reading the permission blocks the page on a query of the web view, and may wait for a host
 * round trip: paid on every notification, a burst of messages froze the window. Only a request
 * of the page itself can take a grant back, so a grant holds until one answers otherwise.
 */
export function rememberGrant(ask: NotifyHost): NotifyHost {
  let granted = false;
  return {
    ...ask,
    async isPermissionGranted() {
      if (!granted) granted = await ask.isPermissionGranted();
      return granted;
    },
    async requestPermission() {
      const answer = await ask.requestPermission();
      granted = answer === 'granted';
      return answer;
    },
  };
}
