import { readFileSync } from 'node:fs';
// Node's URL: jsdom's own one does not know file addresses.
import { fileURLToPath, URL as NodeUrl } from 'node:url';

const source = readFileSync(
  fileURLToPath(new NodeUrl('./link-interception.js', import.meta.url)),
  'utf8',
);

const invoke = vi.fn((_command: string, _args: Record<string, unknown>) =>
  Promise.resolve<unknown>(null),
);
let prevented: boolean | null = null;

beforeAll(() => {
  Object.defineProperty(window, '__framework', {
    value: { label: 'main', invoke, listen: vi.fn() },
    configurable: true,
  });
  new Function(source)();
  // Runs after the interception: records its decision and keeps jsdom from navigating.
  window.addEventListener('click', (event) => {
    prevented = event.defaultPrevented;
    event.preventDefault();
  });
});

beforeEach(() => {
  invoke.mockClear();
  prevented = null;
});

function click(html: string, init: MouseEventInit = {}, selector = 'a'): void {
  document.body.innerHTML = html;
  const target = document.querySelector(selector);
  if (!target) throw new Error(`no ${selector} in ${html}`);
  target.dispatchEvent(
    new MouseEvent('click', { bubbles: true, cancelable: true, composed: true, ...init }),
  );
}

function openedUrls(): unknown[] {
  return invoke.mock.calls.map(([command, args]) => {
    expect(command).toBe('opener|open_url');
    return args.url;
  });
}

describe('link interception', () => {
  it.each([
    [
      'target _blank, https',
      '<a href="https://example.com/x" target="_blank">x</a>',
      {},
      'https://example.com/x',
    ],
    [
      'target _blank, http',
      '<a href="http://example.com/" target="_blank">x</a>',
      {},
      'http://example.com/',
    ],
    [
      'target _blank, mailto',
      '<a href="mailto:a@example.com" target="_blank">x</a>',
      {},
      'mailto:a@example.com',
    ],
    ['target _blank, tel', '<a href="tel:+15551234" target="_blank">x</a>', {}, 'tel:+15551234'],
    [
      'Ctrl held',
      '<a href="https://example.com/">x</a>',
      { ctrlKey: true },
      'https://example.com/',
    ],
    [
      'Shift held',
      '<a href="https://example.com/">x</a>',
      { shiftKey: true },
      'https://example.com/',
    ],
    [
      'upper-case scheme, normalised',
      '<a href="HTTPS://Example.COM/a" target="_blank">x</a>',
      {},
      'https://example.com/a',
    ],
  ])('opens the link through the opener: %s', (_name, html, init, url) => {
    click(html, init);
    expect(prevented).toBe(true);
    expect(openedUrls()).toEqual([url]);
  });

  it.each([
    ['plain click without target', '<a href="https://example.com/">x</a>', {}],
    ['Meta held', '<a href="https://example.com/" target="_blank">x</a>', { metaKey: true }],
    ['Alt held', '<a href="https://example.com/" target="_blank">x</a>', { altKey: true }],
    ['middle button', '<a href="https://example.com/" target="_blank">x</a>', { button: 1 }],
    ['right button', '<a href="https://example.com/" target="_blank">x</a>', { button: 2 }],
    ['anchor without address', '<a target="_blank">x</a>', {}],
    ['jump to a fragment', '<a href="#section">x</a>', {}],
    ['jump to the top', '<a href="#">x</a>', {}],
    ['download link', '<a href="/backup.json" download="backup.json">x</a>', {}],
  ])('leaves the click alone: %s', (_name, html, init) => {
    click(html, init);
    expect(prevented).toBe(false);
    expect(invoke).not.toHaveBeenCalled();
  });

  it.each([
    ['another scheme in a new context', '<a href="ftp://example.com/f" target="_blank">x</a>', {}],
    ['script address in a new context', '<a href="javascript:void(0)" target="_blank">x</a>', {}],
    ['relative address in a new context', '<a href="other.html" target="_blank">x</a>', {}],
    ['relative address with Ctrl', '<a href="other.html">x</a>', { ctrlKey: true }],
    ['empty address', '<a href="">x</a>', {}],
    ['another page of the application', '<a href="/other.html">x</a>', {}],
  ])('keeps the application in its window without opening anything: %s', (_name, html, init) => {
    click(html, init);
    expect(prevented).toBe(true);
    expect(invoke).not.toHaveBeenCalled();
  });

  it('finds the anchor around the clicked element', () => {
    click('<a href="https://example.com/" target="_blank"><span><b>x</b></span></a>', {}, 'b');
    expect(openedUrls()).toEqual(['https://example.com/']);
  });

  it('finds an anchor inside a shadow root', () => {
    document.body.innerHTML = '<div></div>';
    const root = document.querySelector('div')!.attachShadow({ mode: 'open' });
    root.innerHTML = '<a href="https://example.com/" target="_blank"><i>x</i></a>';
    root
      .querySelector('i')!
      .dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, composed: true }));
    expect(openedUrls()).toEqual(['https://example.com/']);
  });

  it('leaves a click that the page already handled', () => {
    document.body.innerHTML = '<a href="https://example.com/" target="_blank"><span>x</span></a>';
    const span = document.querySelector('span')!;
    span.addEventListener('click', (e) => e.preventDefault());
    span.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
    expect(invoke).not.toHaveBeenCalled();
  });

  it('reports a refusal of the opener as a warning', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    invoke.mockReturnValueOnce(Promise.reject('not allowed'));
    click('<a href="https://example.com/" target="_blank">x</a>');
    await vi.waitFor(() => expect(warn).toHaveBeenCalledWith('[opener]', 'not allowed'));
    warn.mockRestore();
  });
});
