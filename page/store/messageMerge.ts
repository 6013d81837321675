// Rules that keep the in-memory message list newest first, without duplicates, under a cap.
import type { Message } from '../client/types';

const isoDateTime =
  /^(\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?(?:([Zz])|([+-])(\d{2})(?::?(\d{2}))?)$/;

/** Epoch milliseconds of an ISO 8601 date-time with a zone offset or Z, else null. */
export function parseMessageDate(text: string): number | null {
  const m = isoDateTime.exec(text);
  if (!m) return null;
  const [year, month, day, hour, minute, second] = m.slice(1, 7).map((part) => Number(part ?? 0));
  const millis = Number((m[7] ?? '').padEnd(3, '0').slice(0, 3));
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return null;
  const utc = Date.UTC(year, month - 1, day, hour, minute, second, millis);
  if (new Date(utc).getUTCDate() !== day) return null; // 31 February and the like
  const offsetHours = Number(m[10] ?? 0);
  const offsetMinutes = Number(m[11] ?? 0);
  if (offsetHours > 23 || offsetMinutes > 59) return null;
  const sign = m[9] === '-' ? -1 : 1;
  return utc - sign * (offsetHours * 60 + offsetMinutes) * 60_000;
}

/** How far apart two texts of one message's date may lie: servers stream a date with nanoseconds
 * and list it from a database that keeps milliseconds or microseconds, maybe in another zone. */
export const sameMessageDateToleranceMs = 1_000;

/** Whether two date texts name one message's date; unparsable texts must match exactly. */
export function isSameMessageDate(a: string, b: string): boolean {
  if (a === b) return true;
  const first = parseMessageDate(a);
  const second = parseMessageDate(b);
  return (
    first !== null && second !== null && Math.abs(first - second) <= sameMessageDateToleranceMs
  );
}

/** Later date first; equal dates put the higher id first; unparsable dates count as the epoch. */
export function compareNewestFirst(a: Message, b: Message): number {
  const byDate = (parseMessageDate(b.date) ?? 0) - (parseMessageDate(a.date) ?? 0);
  return byDate !== 0 ? byDate : b.id - a.id;
}

/** Another message of the same application with the same texts, dated within `windowMs`. */
export function isNearDuplicate(
  message: Message,
  list: readonly Message[],
  windowMs = 5000,
): boolean {
  const own = parseMessageDate(message.date);
  if (own === null) return false;
  const title = message.title.trim();
  const body = message.message.trim();
  return list.some((other) => {
    if (other.id === message.id || other.appid !== message.appid) return false;
    if (other.title.trim() !== title || other.message.trim() !== body) return false;
    const date = parseMessageDate(other.date);
    return date !== null && Math.abs(date - own) <= windowMs;
  });
}

export interface LiveInsert {
  messages: Message[];
  inserted: boolean;
  duplicate: boolean;
}

/** A stream message goes first, whatever its date, unless its id or a near-duplicate is known. */
export function insertLiveMessage(list: Message[], message: Message, cap: number): LiveInsert {
  if (list.some((m) => m.id === message.id))
    return { messages: list, inserted: false, duplicate: false };
  if (isNearDuplicate(message, list)) return { messages: list, inserted: false, duplicate: true };
  return { messages: [message, ...list].slice(0, cap), inserted: true, duplicate: false };
}

/** Fetched messages with new ids join the list, sorted newest first and cut to `cap`. */
export function mergeBackfill(
  list: Message[],
  fetched: readonly Message[],
  cap: number,
): Message[] {
  const known = new Set(list.map((m) => m.id));
  const fresh = fetched.filter((m) => {
    if (known.has(m.id)) return false;
    known.add(m.id); // the same id twice in one fetch joins once
    return true;
  });
  if (fresh.length === 0) return list;
  return [...list, ...fresh].sort(compareNewestFirst).slice(0, cap);
}
