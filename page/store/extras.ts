import type { Message } from '../client/types';

export type MessageExtras = NonNullable<Message['extras']>;

/** The longest extras JSON text that is stored, in UTF-16 code units. */
export const maxExtrasLength = 64 * 1024;

/** Extras as stored: JSON text, or null when absent, too long or not writable as JSON. */
export function serializeExtras(extras: MessageExtras | null | undefined): string | null {
  if (extras == null) return null;
  let text: string | undefined;
  try {
    text = JSON.stringify(extras);
  } catch {
    return null; // cycles, BigInt
  }
  if (text === undefined || text.length > maxExtrasLength) return null;
  return text;
}

/** Stored extras back as an object (arrays included); anything else reads as absent. */
export function parseExtras(text: string | null | undefined): MessageExtras | undefined {
  if (!text) return undefined;
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === 'object' && value !== null ? (value as MessageExtras) : undefined;
  } catch {
    return undefined;
  }
}
