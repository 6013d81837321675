import { render } from '@testing-library/react';
import type { Message } from '../client/types';
import {
  cleanMarkdownBody,
  decodeAngleEntities,
  hasImage,
  hasMore,
  isMarkdownMessage,
  linkify,
  stripMarkdownInline,
} from './markdown';

const markdownExtras = { 'client::display': { contentType: 'text/markdown' } };

function message(body: string | undefined, extras?: Record<string, unknown>): Message {
  return { id: 1, appid: 1, title: 't', message: body as string, priority: 5, date: '', extras };
}

describe('isMarkdownMessage', () => {
  it.each<[string, Record<string, unknown> | undefined, boolean]>([
    ['markdown content type', markdownExtras, true],
    ['no extras', undefined, false],
    ['other content type', { 'client::display': { contentType: 'text/plain' } }, false],
    ['upper case', { 'client::display': { contentType: 'TEXT/MARKDOWN' } }, false],
    ['null display level', { 'client::display': null }, false],
    ['display level not an object', { 'client::display': 'text/markdown' }, false],
    ['display level an array', { 'client::display': ['text/markdown'] }, false],
  ])('%s', (_, extras, want) => {
    expect(isMarkdownMessage(message('x', extras))).toBe(want);
  });

  it('reads extras that are not an object as absent', () => {
    const odd = { extras: 'text/markdown' } as unknown as Message;
    expect(isMarkdownMessage(odd)).toBe(false);
    expect(hasImage({ ...odd, message: '![a](b.png)' })).toBe(false);
  });
});

describe('hasImage', () => {
  const big = (url: unknown) => ({ 'client::notification': { bigImageUrl: url } });
  it.each<[string, string | undefined, Record<string, unknown> | undefined, boolean]>([
    ['big image', 'text', big('https://x/a.png'), true],
    ['empty big image', 'text', big(''), false],
    ['big image not text', 'text', big(42), false],
    ['null notification level', 'text', { 'client::notification': null }, false],
    ['markdown image', 'see ![a](a.png)', markdownExtras, true],
    ['markdown image with empty address', 'see ![a]()', markdownExtras, false],
    ['image syntax in a plain body', 'see ![a](a.png)', {}, false],
    ['no extras at all', 'see ![a](a.png)', undefined, false],
    ['absent markdown body', undefined, markdownExtras, false],
  ])('%s', (_, body, extras, want) => {
    expect(hasImage(message(body, extras))).toBe(want);
  });
});

describe('hasMore', () => {
  it.each<[string, string | undefined, boolean]>([
    ['140 characters', 'a'.repeat(140), false],
    ['141 characters', 'a'.repeat(141), true],
    ['two short lines', 'a\nb', true],
    ['absent body', undefined, false],
  ])('%s', (_, body, want) => {
    expect(hasMore(message(body))).toBe(want);
  });
});

describe('stripMarkdownInline', () => {
  it.each([
    ['bold, link and code', '**bold** [text](https://x) `code`', 'bold text code'],
    ['image to alt', 'a ![alt text](x.png) b', 'a alt text b'],
    ['underscores inside a word', 'a_b_c', 'abc'],
    ['single asterisks pair up', '2 * 3 * 4', '2  3  4'],
    ['bold with underscores', '__b__ and *i*', 'b and i'],
    ['strike-through', '~~gone~~ here', 'gone here'],
    ['fence line', '```js\ncode', 'code'],
    ['heading', '  ## Title', 'Title'],
    ['quote', '> quoted', 'quoted'],
    ['bullet', '- item', 'item'],
    ['ordered item', '12. item', 'item'],
    ['thematic break', '---', ''],
    ['thematic break with trailing blanks', ' ----  ', ''],
    ['heading marks on every line', '# a\n# b', 'a\nb'],
    ['four blanks is not a heading', '    # a', '    # a'],
  ])('%s', (_, input, want) => {
    expect(stripMarkdownInline(input)).toBe(want);
  });
});

describe('cleanMarkdownBody', () => {
  const body = '![x](x.png)\n\n\n\n**Cover image**\nLast';
  it.each<[string, string | undefined, boolean, string]>([
    ['drops image label lines with media', body, true, 'Last'],
    ['keeps them without media', body, false, '**Cover image**\nLast'],
    ['absent body', undefined, true, ''],
    ['caption with a colon stays', 'Cover: the album\nx', true, 'Cover: the album\nx'],
    [
      'any case and marks',
      '>_SCREENSHOT_\n# cover   image\n`poster`\nthumbnail\nrest',
      true,
      'rest',
    ],
    ['image labels only with media', 'image', false, 'image'],
    ['runs of line feeds', 'a\n\n\n\n\nb', false, 'a\n\nb'],
    ['images with empty addresses go too', 'a ![x]() b', false, 'a  b'],
  ])('%s', (_, input, hasMedia, want) => {
    expect(cleanMarkdownBody(input, { hasMedia })).toBe(want);
  });
});

describe('decodeAngleEntities', () => {
  it.each([
    ['&LT;b&Gt;', '<b>'],
    ['&lt;&gt;', '<>'],
    ['&amp;lt;', '&amp;lt;'],
    ['&amp; &quot;', '&amp; &quot;'],
    ['&gt quote', '&gt quote'],
  ])('%s → %s', (input, want) => {
    expect(decodeAngleEntities(input)).toBe(want);
  });
});

describe('linkify', () => {
  const links = (text: string) => {
    const { container } = render(<p>{linkify(text)}</p>);
    return {
      text: container.textContent,
      hrefs: [...container.querySelectorAll('a')].map((a) => a.getAttribute('href')),
      anchors: [...container.querySelectorAll('a')],
    };
  };

  it.each<[string, string, string[]]>([
    ['closing bracket and period stay text', 'see https://x.test/a).', ['https://x.test/a']],
    ['a trailing period joins the link', 'at https://x.test/a.', ['https://x.test/a.']],
    ['two links', 'http://a.test and https://b.test', ['http://a.test', 'https://b.test']],
    ['stops at angle brackets', '<https://x.test/a>', ['https://x.test/a']],
    ['upper-case scheme is not linked', 'HTTPS://x.test', []],
    ['no scheme', 'www.x.test', []],
  ])('%s', (_, input, want) => {
    const got = links(input);
    expect(got.hrefs).toEqual(want);
    expect(got.text).toBe(input);
  });

  it('links open in a new window with the link look', () => {
    const [anchor] = links('go https://x.test now').anchors;
    expect(anchor).toHaveAttribute('target', '_blank');
    expect(anchor).toHaveAttribute('rel', 'noopener noreferrer');
    expect(anchor).toHaveClass('underline', 'text-om-primary');
    expect(anchor).toHaveTextContent('https://x.test');
  });

  it.each([[''], [undefined], [null]])('returns %j as it came', (input) => {
    expect(linkify(input)).toBe(input);
  });
});
