// The pop-up card's data as the host's show_toast reads it.
import type { Application, Message } from '../client/types';
import { isMarkdownMessage } from '../content/markdown';
import { extractMedia } from '../content/media';
import { hostPriority } from './hostPriority';
import { toastBodyText } from './plainText';

export interface ToastPayload {
  id: number;
  appId: number;
  appName: string;
  appImage: string | null;
  mediaUrl: string | null;
  title: string;
  /** Plain text, at most 280 UTF-16 code units. */
  body: string;
  priority: number;
  date: string;
  isMarkdown: boolean;
}

/** The application's name, or "app #<id>" when it is not loaded or its name is blank. */
function toastAppName(appId: number, application: Application | null | undefined): string {
  const name = application?.name.trim() ?? '';
  return name !== '' ? name : `app #${appId}`;
}

export function buildToastPayload(
  message: Message,
  application: Application | null | undefined,
  gotifyUrl: string,
): ToastPayload {
  const isMarkdown = isMarkdownMessage(message);
  const image = application?.image;
  return {
    id: message.id,
    appId: message.appid,
    appName: toastAppName(message.appid, application),
    appImage: typeof image === 'string' && image !== '' ? image : null,
    mediaUrl: extractMedia(message, gotifyUrl)[0]?.url ?? null,
    title: (message.title ?? '').trim(),
    body: toastBodyText(message.message ?? '', isMarkdown),
    priority: hostPriority(message.priority),
    date: message.date,
    isMarkdown,
  };
}
