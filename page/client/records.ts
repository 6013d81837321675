import { isRecord } from '../shared/isRecord';
import { logWarn, type LogTag } from '../shared/log';
import type { Message } from './types';

function toMessage(value: unknown): Message | string {
  if (!isRecord(value)) return 'not an object';
  const { id, appid, priority, date, extras } = value;
  const title = value.title ?? '';
  const message = value.message ?? '';
  if (typeof id !== 'number' || !Number.isInteger(id)) return 'id is not an integer';
  if (typeof appid !== 'number' || !Number.isInteger(appid)) return 'appid is not an integer';
  if (typeof priority !== 'number' || !Number.isInteger(priority))
    return 'priority is not an integer';
  if (typeof date !== 'string') return 'date is not text';
  if (typeof title !== 'string') return 'title is not text';
  if (typeof message !== 'string') return 'message is not text';
  const checked: Message = { id, appid, title, message, priority, date };
  if (isRecord(extras)) checked.extras = extras;
  return checked;
}

/**
 * A message from the server, checked: a missing title or body becomes empty, extras that are not
 * an object are left out. Anything else malformed is dropped with a warning.
 */
export function readMessage(value: unknown, tag: LogTag): Message | null {
  const message = toMessage(value);
  if (typeof message === 'string') {
    logWarn(tag, 'dropped a malformed message:', message);
    return null;
  }
  return message;
}
