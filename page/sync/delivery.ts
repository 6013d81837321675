// Whether a new message raises a notification, and the hand-over to the dispatcher.
import type { Message } from '../client/types';
import { isNotificationGated } from '../notify/notificationGate';
import { logWarn } from '../shared/log';
import { maxMissedNotifications } from './constants';
import type { Context } from './context';
import type { Markers } from './markers';

export interface Delivery {
  /** Focused: read. Paused, snoozed or quiet: left unread, never notified later. Else notified. */
  deliver(message: Message): void;
  /**
   * The same for the newest missed messages of one catch-up, notified one after another, oldest
   * first; the others stay unread and are never notified.
   */
  deliverMissed(messages: readonly Message[]): void;
  /** Missed messages still waiting to be notified never are (they belong to another server). */
  cancelQueued(): void;
}

export function createDelivery<F>(ctx: Context<F>, markers: Markers): Delivery {
  const { deps, work } = ctx;
  let missedQueue: Promise<void> = Promise.resolve();
  let queueGeneration = 0;

  /** Whether the message goes to the dispatcher; a focused window reads it instead. */
  function shouldNotify(message: Message): boolean {
    work.toldIds.add(message.id);
    if (work.windowFocused) {
      markers.markLoadedRead([message]);
      return false;
    }
    return !isNotificationGated(ctx.get().settings, new Date(deps.now()));
  }

  function notify(message: Message): Promise<void> {
    const { settings } = ctx.get();
    return deps.notifyMessage(message, work.applicationsById.get(message.appid), settings).then(
      () => ctx.set({ toastFailureCount: 0 }),
      (error: unknown) => {
        logWarn('notify', 'notification failed:', error);
        ctx.set((s) => ({ toastFailureCount: s.toastFailureCount + 1 }));
      },
    );
  }

  return {
    deliver(message) {
      if (shouldNotify(message)) void notify(message);
    },
    deliverMissed(messages) {
      const newest = [...messages].sort((a, b) => b.id - a.id).slice(0, maxMissedNotifications);
      const generation = queueGeneration;
      for (const message of newest.reverse())
        missedQueue = missedQueue.then(() =>
          work.alive && generation === queueGeneration && shouldNotify(message)
            ? notify(message)
            : undefined,
        );
    },
    cancelQueued() {
      queueGeneration += 1;
    },
  };
}
