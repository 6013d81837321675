// The Connection tab's rules: the masked token, the connection test and the plain-http note.
import { createGotifyClient, isTokenRefusal, type HttpFetch } from '../../client';
import { errorMessage } from '../../sync/errorMessage';
import { serverHostOf } from '../../sync/serverHost';
import { lastUnits } from '../../shared/textCut';

export type ConnectionTestStatus =
  | { kind: 'idle' }
  | { kind: 'testing' }
  /** The server answered and accepted the client token. */
  | { kind: 'ok'; version: string; host: string; checkedAt: Date }
  /** The server answered its version but refused the client token. */
  | { kind: 'refused'; version: string; host: string; checkedAt: Date }
  | { kind: 'error'; message: string };

/** The test's result is a failure, shown in the danger colour. */
export function testFailed(status: ConnectionTestStatus): boolean {
  return status.kind === 'error' || status.kind === 'refused';
}

/** Only the last four characters stay readable; a short token shows no character at all. */
export function maskToken(token: string): string {
  if (token.length <= 4) return '•'.repeat(token.length);
  return '•'.repeat(Math.max(4, token.length - 4)) + lastUnits(token, 4);
}

/**
 * GET /version, then one request that needs the client token, with the texts as typed; saves
 * nothing. The version alone answers without a token, so it cannot tell a wrong one.
 */
export async function testConnection(
  urlText: string,
  tokenText: string,
  http: HttpFetch,
  now: () => Date,
): Promise<ConnectionTestStatus> {
  try {
    const client = createGotifyClient({ baseUrl: urlText, token: tokenText }, http);
    const info = await client.ping();
    const reached = { version: String(info.version ?? ''), host: serverHostOf(urlText) ?? urlText };
    try {
      await client.listApplications();
    } catch (error) {
      if (isTokenRefusal(error)) return { kind: 'refused', ...reached, checkedAt: now() };
      throw error;
    }
    return { kind: 'ok', ...reached, checkedAt: now() };
  } catch (error) {
    return { kind: 'error', message: errorMessage(error) };
  }
}

/** What a save still needs, as the client would say it; null when both texts are given. */
export function missingConnectionText(urlText: string, tokenText: string): string | null {
  const noUrl = urlText.trim() === '';
  const noToken = tokenText.trim() === '';
  if (noUrl && noToken) return 'Gotify URL and client token are required.';
  if (noUrl) return 'Gotify URL is required.';
  if (noToken) return 'Gotify client token is required.';
  return null;
}

function isLoopbackHost(hostname: string): boolean {
  const host = hostname.toLowerCase();
  return (
    host === 'localhost' ||
    host.endsWith('.localhost') ||
    host === '[::1]' ||
    /^127\.\d{1,3}\.\d{1,3}\.\d{1,3}$/.test(host)
  );
}

/** True for plain http:// to another computer, where the token crosses the network in clear. */
export function sendsTokenUnencrypted(urlText: string): boolean {
  let url: URL;
  try {
    url = new URL(urlText.trim());
  } catch {
    return false;
  }
  return url.protocol === 'http:' && !isLoopbackHost(url.hostname);
}
