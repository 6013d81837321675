// The application's one secret in the platform's protected credential storage (the system
// keychain), through the host's credential service.
import { invoke } from './core';

/** The stored secret, or null when there is none. */
export function readCredential(): Promise<string | null> {
  return invoke<string | null>('credentials|read');
}

/** Stores the secret as given; an empty one removes the entry. */
export function writeCredential(secret: string): Promise<void> {
  return invoke<void>('credentials|write', { secret });
}

export function deleteCredential(): Promise<void> {
  return invoke<void>('credentials|delete');
}
