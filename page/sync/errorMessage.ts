/** The text a screen shows for a failure. */
export function errorMessage(error: unknown): string {
  return error instanceof Error ? error.message : 'Unexpected error.';
}

/** A failure of the host, which rejects with plain error texts, as text. */
export function failureText(error: unknown): string {
  return typeof error === 'string' && error !== '' ? error : errorMessage(error);
}
