import { normalizeBaseUrl } from '../client/baseUrl';

/**
 * The host part of the server URL as stored (not normalised), with the port when it is not the
 * scheme's default; null when the URL does not parse.
 */
export function serverHostOf(gotifyUrl: string): string | null {
  try {
    return new URL(gotifyUrl).host || null;
  } catch {
    return null;
  }
}

/** The server a URL names, as the client reaches it (the text itself when it is no URL). */
export function serverOf(gotifyUrl: string): string {
  try {
    return normalizeBaseUrl(gotifyUrl);
  } catch {
    return gotifyUrl.trim();
  }
}
