import { configError } from './errors';

/**
 * The base of every request: origin (lower-case host, port only when not the default) and path
 * without trailing slashes. User name, password, query and fragment are dropped.
 */
export function normalizeBaseUrl(url: string): string {
  const text = url.trim();
  if (text === '') throw configError('Gotify URL is required.');
  let parsed: URL;
  try {
    parsed = new URL(text);
  } catch {
    throw configError('Gotify URL is not a valid URL.');
  }
  if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:')
    throw configError('Gotify URL must use http:// or https://');
  return parsed.origin + parsed.pathname.replace(/\/+$/, '');
}

export function toWebSocketUrl(base: string): string {
  if (base.startsWith('https://')) return 'wss://' + base.slice('https://'.length);
  if (base.startsWith('http://')) return 'ws://' + base.slice('http://'.length);
  return base;
}
