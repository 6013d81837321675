import { fireEvent, render, screen } from '@testing-library/react';
import type { Application, Message } from '../client';
import { lengthPx, utilityRules } from '../ui/utilityRules.fixture';
import { MessageRow, type MessageRowProps } from './MessageRow';

const app: Application = { id: 3, name: 'Backups', description: '', image: '' };
const markdown = { 'client::display': { contentType: 'text/markdown' } };

function message(extra: Partial<Message> = {}): Message {
  return {
    id: 7,
    appid: 3,
    title: 'Nightly run',
    message: 'All done',
    priority: 5,
    date: 'yesterday-ish',
    ...extra,
  };
}

function renderRow(extra: Partial<MessageRowProps> = {}) {
  const props: MessageRowProps = {
    message: message(),
    application: app,
    selected: false,
    pinned: false,
    dismissed: false,
    unread: false,
    onSelect: vi.fn(),
    today: new Date(2024, 2, 15).getTime(),
    farBelow: false,
    ...extra,
  };
  render(
    <ul>
      <MessageRow {...props} />
    </ul>,
  );
  const button = screen.getByRole('button');
  return { props, button, lines: () => [...button.querySelectorAll('.min-w-0.flex-1 > *')] };
}

describe('MessageRow', () => {
  it.each<[string, Partial<Message>, Application | undefined, string]>([
    ['the trimmed title', { title: '  Nightly run  ' }, app, 'Nightly run'],
    [
      'the preview when the title is blank',
      { title: ' ', message: '\n\n  first   line \nsecond' },
      app,
      'first line',
    ],
    ['the application name when both are blank', { title: '', message: '' }, app, 'Backups'],
    [
      '"app #{appid}" for an application that is not listed',
      { title: '', message: '' },
      undefined,
      'app #3',
    ],
    [
      'the stripped first text line of a Markdown body, images left out',
      {
        title: '',
        message: '![cover](https://x.test/a.png)\n\n**Build** [green](https://ci.test)',
        extras: markdown,
      },
      app,
      'Build green',
    ],
  ])('titles the row with %s', (_name, fields, application, title) => {
    const { lines } = renderRow({ message: message(fields), application });
    expect(lines()[0].querySelector('.truncate')).toHaveTextContent(new RegExp(`^${title}$`));
  });

  it('shows a raw date that does not parse, the app, the badge and the marks', () => {
    const { lines } = renderRow({ pinned: true, dismissed: true, unread: true });
    expect(screen.getByRole('img', { name: 'unread' })).toBeInTheDocument();
    expect(lines()[0]).toHaveTextContent('yesterday-ish');
    expect(lines()[1]).toHaveTextContent('Backups·Normal · P5·pinned·dismissed');
  });

  it.each<[string, Partial<Message>, string[]]>([
    ['a short plain body', {}, []],
    ['a Markdown body', { extras: markdown }, ['Markdown body']],
    [
      'a big image and a long body',
      {
        message: 'x'.repeat(141),
        extras: { 'client::notification': { bigImageUrl: 'https://x.test/b.png' } },
      },
      ['Contains image', 'More content'],
    ],
  ])('marks %s', (_name, fields, tips) => {
    renderRow({ message: message(fields) });
    expect(
      ['Markdown body', 'Contains image', 'More content'].filter((tip) => screen.queryByTitle(tip)),
    ).toEqual(tips);
  });

  it.each<[string, Partial<Message>, string | null]>([
    ['a plain body under a title', {}, 'All done'],
    [
      'a Markdown body under a title, rendered',
      { message: '**bold** start', extras: markdown },
      'bold start',
    ],
    [
      'a Markdown heading as inline text',
      { message: '# **bold** news\nmore', extras: markdown },
      'bold news',
    ],
    ['nothing without a title', { title: '' }, null],
    ['nothing without a body', { message: '  ' }, null],
  ])('adds a third line for %s', (_name, fields, text) => {
    const { lines } = renderRow({ message: message(fields) });
    const third = lines()[2];
    if (text === null) expect(third).toBeUndefined();
    else expect(third).toHaveTextContent(text);
    if (fields.extras) {
      expect(third.querySelector('strong')).toHaveTextContent('bold');
      expect(third.querySelector('h1, h2, h3, h4, h5, h6, ul, ol, blockquote')).toBeNull();
    }
  });

  it('cuts a Markdown preview at the end of one line of its small text, code and marks included', async () => {
    const { lines } = renderRow({
      message: message({
        message: 'Run `make check` and **fix** it. '.repeat(12),
        extras: markdown,
      }),
    });
    const box = lines()[2] as HTMLElement;
    const inside = [...box.querySelectorAll('*')];
    expect(inside.map((element) => element.tagName)).toEqual(
      expect.arrayContaining(['P', 'CODE', 'STRONG']),
    );
    const boxClasses = [...box.classList];
    const innerClasses = inside.flatMap((element) => [...element.classList]);
    const rules = await utilityRules([...boxClasses, ...innerClasses]);
    const own = (rest: string) =>
      Object.assign(
        {},
        ...rules
          .filter((rule) => boxClasses.includes(rule.className) && rule.rest === rest)
          .map((rule) => rule.declarations),
      ) as Record<string, string>;

    // The box is as tall as one line: its lower edge is a line's end, not a slice of the next.
    const clamp = own('');
    const fontPx = lengthPx(clamp['font-size'], 16);
    expect(clamp.overflow).toBe('hidden');
    expect(lengthPx(clamp['max-height'], fontPx)).toBe(lengthPx(clamp['line-height'], fontPx));
    // The text stays on that line, and nothing in it (code is smaller text elsewhere) is taller.
    expect(own(' p')['white-space']).toBe('nowrap');
    expect(own(' *')).toMatchObject({ 'font-size': 'inherit', 'line-height': 'inherit' });
    const inherits = rules.findIndex((rule) => rule.rest === ' *');
    const sized = rules.filter(
      (rule) =>
        innerClasses.includes(rule.className) &&
        ('font-size' in rule.declarations || 'line-height' in rule.declarations),
    );
    expect(sized.map((rule) => rule.className)).toContain('text-sm');
    for (const rule of sized) expect(rules.indexOf(rule), rule.className).toBeLessThan(inherits);
  });

  // Rendered whole, this line kept the renderer busy for seconds and froze the feed.
  it('renders only the start of a long Markdown first line dense in emphasis marks', () => {
    const { lines } = renderRow({
      message: message({ message: '*_'.repeat(20_000), extras: markdown }),
    });
    expect(lines()[2].textContent!.length).toBeLessThanOrEqual(1000);
  });

  it('selects on click and on Enter or Space, keeping the modifiers', () => {
    const { button, props } = renderRow({ selected: true });
    expect(button).toHaveAttribute('aria-pressed', 'true');
    fireEvent.click(button, { shiftKey: true });
    const space = fireEvent.keyDown(button, { key: ' ', ctrlKey: true });
    fireEvent.keyDown(button, { key: 'Enter' });
    fireEvent.keyDown(button, { key: 'x' });
    const calls = vi
      .mocked(props.onSelect)
      .mock.calls.map(([e]) => [e.type, e.shiftKey, e.ctrlKey]);
    expect(calls).toEqual([
      ['click', true, false],
      ['keydown', false, true],
      ['keydown', false, false],
    ]);
    expect(space).toBe(false); // its default action (scrolling) was prevented
  });
});
