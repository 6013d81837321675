export type GotifyErrorKind = 'config-error' | 'network-error' | 'auth-error' | 'http-error';

/** The client's one error type; `message` is the text shown to the user. */
export class GotifyError extends Error {
  constructor(
    readonly kind: GotifyErrorKind,
    message: string,
    readonly status?: number,
  ) {
    super(message);
    this.name = 'GotifyError';
  }
}

export const configError = (message: string) => new GotifyError('config-error', message);

export const networkError = () =>
  new GotifyError('network-error', 'Could not reach the Gotify server.');

export function statusError(status: number): GotifyError {
  return status === 401 || status === 403
    ? new GotifyError('auth-error', 'Invalid or unauthorized Gotify client token.', status)
    : new GotifyError('http-error', `Gotify request failed with status ${status}.`, status);
}

/** A 2xx answer the client cannot use. */
export const badResponseError = (message: string, status: number) =>
  new GotifyError('http-error', message, status);

export const invalidJson = 'Gotify returned a response that was not valid JSON.';

/** The server answered and refused the client token (not: it could not be reached). */
export function isTokenRefusal(error: unknown): boolean {
  return error instanceof GotifyError && error.kind === 'auth-error';
}
