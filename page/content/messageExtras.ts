import type { Message } from '../client/types';
import { isRecord } from '../shared/isRecord';

/** One field of one extras namespace; a missing, null or non-object level reads as absent. */
export function extrasField(
  message: Pick<Message, 'extras'>,
  namespace: string,
  field: string,
): unknown {
  const extras: unknown = message.extras;
  if (!isRecord(extras)) return undefined;
  const entry = extras[namespace];
  return isRecord(entry) ? entry[field] : undefined;
}

/** The big image address a client attached to the notification, when it is text. */
export function bigImageUrl(message: Pick<Message, 'extras'>): string | undefined {
  const value = extrasField(message, 'client::notification', 'bigImageUrl');
  return typeof value === 'string' ? value : undefined;
}
