// The server and the token the settings name: what each client and stream of a connect is for.
import type { ClientOptions } from '../client/client';
import type { Settings } from '../store/settings';

export const serverTargetOf = (settings: Settings): ClientOptions => ({
  baseUrl: settings.gotifyUrl,
  token: settings.clientToken,
});

export const sameServerTarget = (a: ClientOptions, b: ClientOptions): boolean =>
  a.baseUrl === b.baseUrl && a.token === b.token;
