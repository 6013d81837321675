// The checks every record from the server passes before the rest of the page sees it. The
// database stores ids and priorities in integer columns and the host reads priorities as 32-bit
// integers, so only values they hold exactly get through.
import { isRecord } from '../shared/isRecord';
import { logWarn, type LogTag } from '../shared/log';
import { parseMessageDate } from '../store/messageMerge';
import type { Application, Message } from './types';

const int32Min = -2_147_483_648;
const int32Max = 2_147_483_647;

const isPositiveSafeInteger = (value: unknown): value is number =>
  Number.isSafeInteger(value) && (value as number) > 0;

/** A text field that may be missing (read as empty); anything else is a fault. */
const textOrEmpty = (value: unknown): string | null =>
  value === undefined || value === null ? '' : typeof value === 'string' ? value : null;

function toMessage(value: unknown): Message | string {
  if (!isRecord(value)) return 'not an object';
  const { id, appid, priority, date, extras } = value;
  const title = textOrEmpty(value.title);
  const message = textOrEmpty(value.message);
  if (!isPositiveSafeInteger(id)) return 'id is not a positive safe integer';
  if (!isPositiveSafeInteger(appid)) return 'appid is not a positive safe integer';
  if (!Number.isSafeInteger(priority)) return 'priority is not a safe integer';
  if (typeof date !== 'string' || parseMessageDate(date) === null) return 'date is not a date';
  if (title === null) return 'title is not text';
  if (message === null) return 'message is not text';
  if (extras !== undefined && extras !== null && !isRecord(extras))
    return 'extras is not an object';
  const checked: Message = {
    id,
    appid,
    title,
    message,
    priority: Math.min(int32Max, Math.max(int32Min, priority as number)),
    date,
  };
  if (isRecord(extras)) checked.extras = extras;
  return checked;
}

/**
 * A message from the server, checked: a missing title or body becomes empty and an
 * out-of-range priority is clamped. Anything else malformed is dropped with one warning.
 */
export function readMessage(value: unknown, tag: LogTag): Message | null {
  const message = toMessage(value);
  if (typeof message === 'string') {
    logWarn(tag, 'dropped a malformed message:', message);
    return null;
  }
  return message;
}

function toApplication(value: unknown): Application | string {
  if (!isRecord(value)) return 'not an object';
  const name = textOrEmpty(value.name);
  const description = textOrEmpty(value.description);
  if (!isPositiveSafeInteger(value.id)) return 'id is not a positive safe integer';
  if (name === null) return 'name is not text';
  if (description === null) return 'description is not text';
  const image = textOrEmpty(value.image);
  if (image === null) return 'image is not text';
  if (value.token !== undefined && typeof value.token !== 'string') return 'token is not text';
  if (value.internal !== undefined && typeof value.internal !== 'boolean')
    return 'internal is not a boolean';
  return { ...value, id: value.id, name, description, image };
}

/**
 * An application from the server, checked like a message; its `image` is still the server's
 * text (empty when absent) for the client to make absolute.
 */
export function readApplication(value: unknown): Application | null {
  const application = toApplication(value);
  if (typeof application === 'string') {
    logWarn('gotify', 'dropped a malformed application:', application);
    return null;
  }
  return application;
}
