import { GotifyError } from './errors';
import { normalizeBaseUrl, toWebSocketUrl } from './baseUrl';

describe('normalizeBaseUrl', () => {
  it.each([
    ['  HTTPS://Gotify.Example.COM:443/push//  ', 'https://gotify.example.com/push'],
    ['http://gotify.lan:80/', 'http://gotify.lan'],
    ['http://gotify.lan:8080/', 'http://gotify.lan:8080'],
    ['https://gotify.lan/', 'https://gotify.lan'],
    ['https://user:pass@gotify.lan/base/?q=1#frag', 'https://gotify.lan/base'],
  ])('%s gives %s', (input, expected) => {
    expect(normalizeBaseUrl(input)).toBe(expected);
  });

  it.each([
    ['   ', 'Gotify URL is required.'],
    ['gotify.lan', 'Gotify URL is not a valid URL.'],
    ['http://', 'Gotify URL is not a valid URL.'],
    ['ftp://gotify.lan', 'Gotify URL must use http:// or https://'],
    ['gotify.lan:8080', 'Gotify URL must use http:// or https://'],
  ])('%j throws %s', (input, message) => {
    const error = (() => {
      try {
        normalizeBaseUrl(input);
      } catch (e) {
        return e;
      }
    })();
    expect(error).toBeInstanceOf(GotifyError);
    expect(error).toMatchObject({ kind: 'config-error', message, status: undefined });
  });
});

it.each([
  ['https://gotify.lan/base', 'wss://gotify.lan/base'],
  ['http://gotify.lan', 'ws://gotify.lan'],
  ['gotify.lan', 'gotify.lan'],
])('toWebSocketUrl(%s) is %s', (base, expected) => {
  expect(toWebSocketUrl(base)).toBe(expected);
});
