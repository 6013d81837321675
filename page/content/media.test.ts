import type { Message } from '../client/types';
import { extractMedia, resolveHttpUrl } from './media';

describe('resolveHttpUrl', () => {
  it.each<[string, string, string | null | undefined, string | null]>([
    ['file against a folder', 'a.png', 'https://g.test/img/', 'https://g.test/img/a.png'],
    ['file against a file path', 'a.png', 'https://g.test/img/list', 'https://g.test/img/a.png'],
    ['root-relative', '/x/a.png', 'https://g.test/img/', 'https://g.test/x/a.png'],
    ['upper-case scheme and host', 'HTTPS://G.TEST/A.png', undefined, 'https://g.test/A.png'],
    ['surrounding blanks', '  https://g.test/a.png ', null, 'https://g.test/a.png'],
    ['ftp', 'ftp://g.test/a.png', undefined, null],
    ['data address', 'data:image/png;base64,AAAA', 'https://g.test/', null],
    ['javascript', 'javascript:alert(1)', 'https://g.test/', null],
    ['blank', '   ', 'https://g.test/', null],
    ['relative without a base', 'a.png', undefined, null],
    ['relative against an empty base', 'a.png', '', null],
    ['relative against an invalid base', 'a.png', 'not a url', null],
    [
      'absolute against an invalid base',
      'https://cdn.test/a.png',
      'not a url',
      'https://cdn.test/a.png',
    ],
    ['relative against a non-hierarchical base', 'a.png', 'mailto:x@y.test', null],
  ])('%s', (_, url, base, want) => {
    expect(resolveHttpUrl(url, base)).toBe(want);
  });
});

describe('extractMedia', () => {
  const message = (title: string, body: string | undefined, big?: unknown): Message => ({
    id: 1,
    appid: 1,
    title,
    message: body as string,
    priority: 5,
    date: '',
    extras: big === undefined ? undefined : { 'client::notification': { bigImageUrl: big } },
  });

  it.each<[string, Message, string | undefined, Array<[string, string, string]>]>([
    [
      'big image repeated in the body gives one item',
      message('Album', '![cover](https://g.test/c.png)', 'https://g.test/c.png'),
      undefined,
      [['https://g.test/c.png', 'Album', 'notification']],
    ],
    [
      'blank title gives the default alt',
      message('  ', '', 'https://g.test/c.png'),
      undefined,
      [['https://g.test/c.png', 'Notification image', 'notification']],
    ],
    [
      'body images in order, titled ones included, relative ones against the base',
      message(
        't',
        '![one](https://g.test/1.png "First") text ![ two ](2.png \'Second\') ![](3.png)',
        undefined,
      ),
      'https://g.test/static/',
      [
        ['https://g.test/1.png', 'one', 'markdown'],
        ['https://g.test/static/2.png', 'two', 'markdown'],
        ['https://g.test/static/3.png', 'Notification image', 'markdown'],
      ],
    ],
    [
      'unusable addresses are left out',
      message('t', '![a](ftp://x/a.png) ![b](rel.png) ![c](javascript:x)', ''),
      undefined,
      [],
    ],
    [
      'body images of a plain message count too; a non-text big image is ignored',
      message('t', '![a](https://g.test/a.png)', 7),
      undefined,
      [['https://g.test/a.png', 'a', 'markdown']],
    ],
    ['absent body', message('t', undefined), undefined, []],
  ])('%s', (_, msg, base, want) => {
    expect(extractMedia(msg, base).map(({ url, alt, source }) => [url, alt, source])).toEqual(want);
  });

  it('reads null extras levels as absent', () => {
    const msg = { ...message('t', ''), extras: { 'client::notification': null } };
    expect(extractMedia(msg)).toEqual([]);
  });
});
