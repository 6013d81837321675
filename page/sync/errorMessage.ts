/**
 * The text a screen shows for a failure: an error's message, or the plain text the host rejects
 * with; "Unexpected error." for anything else.
 */
export function errorMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === 'string' && error !== '' ? error : 'Unexpected error.';
}
