import { fireEvent, render, screen } from '@testing-library/react';
import { installFakeHost, type FakeHost } from '@framework/testing';
import { MarkdownBody, type MarkdownVariant } from './MarkdownBody';

let host: FakeHost;
let consoleError: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  // React reports invalid nesting (a block inside a paragraph) here.
  consoleError = vi.spyOn(console, 'error');
  host = installFakeHost();
  host.handle('opener|open_url', () => null);
  host.handle('get_cached_media', () => new Promise(() => {}));
});
afterEach(() => {
  host.uninstall();
  expect(consoleError).not.toHaveBeenCalled();
  consoleError.mockRestore();
});

const show = (source: string, variant: MarkdownVariant = 'full', gotifyUrl = 'https://g.test/') =>
  render(<MarkdownBody source={source} variant={variant} gotifyUrl={gotifyUrl} />).container;

/** Every attribute in the rendered tree that could run script or navigate. */
function activeAttributes(root: Element): string[] {
  const found: string[] = [];
  for (const element of root.querySelectorAll('*')) {
    for (const { name, value } of element.attributes) {
      const lower = name.toLowerCase();
      if (lower.startsWith('on')) found.push(`${element.tagName} ${name}`);
      if (
        ['href', 'src', 'action', 'formaction'].includes(lower) &&
        /^\s*(javascript|data|vbscript):/i.test(value)
      )
        found.push(`${element.tagName} ${name}=${value}`);
    }
  }
  return found;
}

describe('MarkdownBody rendering safety', () => {
  it.each<[string, string, string]>([
    [
      'escaped image with a handler',
      '&lt;img src=x onerror=alert(1)&gt;',
      '<img src=x onerror=alert(1)>',
    ],
    ['script block', '<script>alert(1)</script>', '<script>alert(1)</script>'],
    ['inline script', 'a <script>alert(1)</script> b', 'a <script>alert(1)</script> b'],
    ['bold tag pair', '<b>bold</b>', '<b>bold</b>'],
    ['raw link', '<a href="javascript:alert(1)">x</a>', '<a href="javascript:alert(1)">x</a>'],
    [
      'raw iframe',
      '<iframe src="https://evil.test"></iframe>',
      '<iframe src="https://evil.test"></iframe>',
    ],
    ['escaped svg', '&LT;svg onload=alert(1)&GT;', '<svg onload=alert(1)>'],
  ])('%s stays literal text', (_, source, text) => {
    for (const variant of ['full', 'preview'] as const) {
      const root = show(source, variant);
      expect(root.textContent).toContain(text);
      expect(root.querySelectorAll('script, img, iframe, svg, b, a')).toHaveLength(0);
      expect(activeAttributes(root)).toEqual([]);
    }
  });

  it.each([
    ['javascript link', '[click](javascript:alert(1))'],
    ['javascript link in entities', '[click](&#106;avascript:alert(1))'],
    ['upper-case javascript', '[click](JAVASCRIPT:alert(1))'],
    ['data link', '[click](data:text/html;base64,PHNjcmlwdD4=)'],
    ['vbscript link', '[click](vbscript:msgbox)'],
    ['javascript autolink', '<javascript:alert(1)>'],
    ['reference link', '[click][r]\n\n[r]: javascript:alert(1)'],
  ])('a %s becomes text, never a link', (_, source) => {
    const root = show(source);
    expect(root.querySelector('a')).toBeNull();
    expect(activeAttributes(root)).toEqual([]);
    expect(root.textContent).not.toBe('');
  });

  it.each([
    ['javascript image', '![pic](javascript:alert(1))'],
    ['data image', '![pic](data:image/svg+xml;base64,PHN2Zz4=)'],
  ])('a %s shows the unavailable text without an image or retry', (_, source) => {
    const root = show(source);
    expect(root.textContent).toBe('[image unavailable: pic]');
    expect(root.querySelector('img, button')).toBeNull();
    expect(host.calls).toEqual([]);
  });

  it.each([
    ['a scheme the opener does not open', '[chat](irc://irc.test/room)'],
    ['a relative address', '[page](other.html)'],
    ['a footnote reference', 'note[^1]\n\n[^1]: text'],
  ])('a link to %s never navigates the window', (_, source) => {
    const root = show(source);
    const anchors = [...root.querySelectorAll('a')];
    expect(anchors.length).toBeGreaterThan(0);
    for (const anchor of anchors) {
      expect(fireEvent.click(anchor)).toBe(false); // default prevented
    }
    expect(host.calls).toEqual([]);
  });

  it('an http link opens outside through the opener', async () => {
    const root = show('[site](https://example.test/x)');
    const link = root.querySelector('a')!;
    expect(link).toHaveAttribute('target', '_blank');
    expect(link).toHaveAttribute('rel', 'noopener noreferrer');
    expect(fireEvent.click(link)).toBe(false);
    await vi.waitFor(() =>
      expect(host.calls).toContainEqual({
        command: 'opener|open_url',
        args: { url: 'https://example.test/x' },
      }),
    );
  });
});

describe('MarkdownBody element maps', () => {
  it.each(['full', 'preview'] as const)(
    '%s: every heading level is a level-4 heading',
    (variant) => {
      const root = show('# One\n\n###### Six', variant);
      expect([...root.querySelectorAll('h1, h2, h3, h4, h5, h6')].map((h) => h.tagName)).toEqual([
        'H4',
        'H4',
      ]);
      expect(screen.getByText('One')).toHaveClass('text-base', 'font-semibold');
      expect(screen.getByText('Six')).toHaveClass('text-sm');
    },
  );

  it('preview: a link is its text and an image is nothing', () => {
    const root = show('see [docs](https://x.test) ![pic](https://x.test/p.png)', 'preview');
    expect(root.querySelector('a, img')).toBeNull();
    expect(screen.getByText('docs').tagName).toBe('SPAN');
    expect(screen.getByText('docs')).toHaveClass('underline', 'text-om-primary');
    expect(root.textContent?.trim()).toBe('see docs');
    expect(host.calls).toEqual([]);
  });

  it('full: images load through the media cache against the server URL', () => {
    show('![pic](img/p.png)', 'full', 'https://g.test/base/');
    expect(host.calls).toEqual([
      {
        command: 'get_cached_media',
        args: { url: 'https://g.test/base/img/p.png', trustedHost: null },
      },
    ]);
  });

  it('the greater-than entity at a line start makes a block quote', () => {
    const root = show('&gt; quoted');
    expect(root.querySelector('blockquote')).toHaveTextContent('quoted');
  });

  it('renders the GitHub extensions', () => {
    const root = show(
      [
        '| a | b |',
        '|---|---|',
        '| 1 | 2 |',
        '',
        '- [x] done',
        '- [ ] open',
        '- plain',
        '',
        '~~old~~ and https://auto.test',
        '',
        'text[^n]',
        '',
        '[^n]: the note',
      ].join('\n'),
    );
    expect(root.querySelector('th')).toHaveClass('text-left', 'font-semibold');
    expect(root.querySelector('td')).toHaveTextContent('1');
    const boxes = [...root.querySelectorAll<HTMLInputElement>('input[type=checkbox]')];
    expect(boxes.map((box) => [box.checked, box.disabled])).toEqual([
      [true, true],
      [false, true],
    ]);
    expect(root.querySelector('ul')).toHaveClass('list-disc', 'contains-task-list');
    const items = [...root.querySelectorAll('ul > li')];
    expect(items.map((li) => li.classList.contains('list-none'))).toEqual([true, true, false]);
    expect(root.querySelector('del')).toHaveTextContent('old');
    expect(root.querySelector('a[href="https://auto.test"]')).not.toBeNull();
    expect(root.querySelector('section[data-footnotes]')).toHaveTextContent('the note');
  });

  it.each<[string, string, string]>([
    ['fenced code with a language', '```js\nx()\n```', 'font-mono'],
    ['fenced code without a language', '```\nx()\n```', 'bg-om-surface-muted'],
    ['inline code', 'a `x()` b', 'bg-om-surface-muted'],
  ])('%s', (_, source, cls) => {
    const code = show(source).querySelector('code')!;
    expect(code).toHaveClass(cls);
    if (source.startsWith('```js')) expect(code).not.toHaveClass('bg-om-surface-muted');
  });

  it('handles an absent source', () => {
    const { container } = render(<MarkdownBody source={undefined} variant="full" />);
    expect(container.textContent).toBe('');
  });
});
