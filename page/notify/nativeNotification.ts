// The native notification: the host's priority command first, the plain notification service
// as its fallback. The caller has checked the permission.
import type { Application, Message } from '../client/types';
import { isMarkdownMessage } from '../content/markdown';
import { logWarn } from '../shared/log';
import { hostPriority } from './hostPriority';
import type { NotifyHost } from './notifyHost';
import { markdownToPlainText, nativeBodyMaxLength, truncateText } from './plainText';

/** The message title, else the application's name, else "Ombrix" (blank counts as none). */
function nativeNotificationTitle(
  message: Message,
  application: Application | null | undefined,
): string {
  const title = (message.title ?? '').trim();
  if (title !== '') return title;
  const appName = application?.name.trim() ?? '';
  return appName !== '' ? appName : 'Ombrix';
}

/** The body as plain text, not yet cut. */
export function nativeNotificationBody(message: Message): string {
  const body = message.message ?? '';
  return isMarkdownMessage(message) ? markdownToPlainText(body) : body;
}

export async function deliverNativeNotification(
  host: NotifyHost,
  message: Message,
  application: Application | null | undefined,
): Promise<void> {
  const title = nativeNotificationTitle(message, application);
  const body = truncateText(nativeNotificationBody(message), nativeBodyMaxLength);
  try {
    await host.sendPriorityNotification(title, body, hostPriority(message.priority));
  } catch (error) {
    logWarn('notify', 'priority notification failed, falling back to plugin:', error);
    await host.sendNotification({ title, body });
  }
}
