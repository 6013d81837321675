export type LogTag =
  'gotify' | 'stream' | 'db' | 'app' | 'notify' | 'sound' | 'toast' | 'updater' | 'settings';

/** One console warning, tagged "[tag]". Never pass the client token. */
export function logWarn(tag: LogTag, ...values: unknown[]): void {
  console.warn(`[${tag}]`, ...values);
}
