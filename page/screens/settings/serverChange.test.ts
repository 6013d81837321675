import { serverChangeNotice } from './serverChange';

describe('serverChangeNotice', () => {
  it.each([
    ['another host', 'https://a.lan', 'https://b.lan', 42, 'the 42 stored messages'],
    ['another path', 'https://a.lan/gotify', 'https://a.lan', 1, 'the 1 stored message'],
    ['another port', 'https://a.lan', 'https://a.lan:8443', 2, 'the 2 stored messages'],
    ['the same server written otherwise', 'https://a.lan', ' HTTPS://A.lan:443/ ', 42, null],
    ['nothing stored', 'https://a.lan', 'https://b.lan', 0, null],
    ['an empty address', 'https://a.lan', '  ', 42, null],
  ])('for %s', (_, saved, typed, count, part) => {
    const notice = serverChangeNotice(saved, typed, count);
    if (part === null) expect(notice).toBeNull();
    else expect(notice).toContain(part);
  });
});
