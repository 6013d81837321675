import { GotifyError } from '../client/errors';
import { errorMessage } from './errorMessage';

it.each([
  [
    new GotifyError('auth-error', 'Invalid or unauthorized Gotify client token.', 401),
    'Invalid or unauthorized Gotify client token.',
  ],
  [new Error('disk I/O error'), 'disk I/O error'],
  ['the store file is not valid JSON', 'the store file is not valid JSON'],
  ['', 'Unexpected error.'],
  [{ reason: 'x' }, 'Unexpected error.'],
  [undefined, 'Unexpected error.'],
])('shows %j as %j', (error, text) => {
  expect(errorMessage(error)).toBe(text);
});
