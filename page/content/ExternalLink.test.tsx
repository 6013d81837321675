import { fireEvent, render, screen } from '@testing-library/react';
import { installFakeHost, type FakeHost } from '@framework/testing';
import { ExternalLink } from './ExternalLink';
import { LinkHoverProvider } from './linkHover';
import { openExternalUrl, toExternalUrl } from './externalUrl';

describe('toExternalUrl', () => {
  it.each([
    ['https://example.com/a b', 'https://example.com/a%20b'],
    ['HTTP://Example.COM', 'http://example.com/'],
    ['mailto:a@b.c', null],
    ['tel:123', null],
    ['/relative', null],
    ['relative.html', null],
    ['', null],
    ['javascript:alert(1)', null],
  ])('%s → %s', (href, want) => {
    expect(toExternalUrl(href)).toBe(want);
  });
});

describe('ExternalLink', () => {
  let host: FakeHost;
  beforeEach(() => {
    host = installFakeHost();
    host.handle('opener|open_url', () => null);
  });
  afterEach(() => host.uninstall());

  const clickLink = (href: string, onClick?: (e: React.MouseEvent) => void) => {
    render(
      <ExternalLink href={href} onClick={onClick}>
        link
      </ExternalLink>,
    );
    // What a listener on the window (the host's link interception) sees; then jsdom is kept
    // from navigating.
    let seen = { defaultPrevented: false };
    window.addEventListener(
      'click',
      (e) => {
        seen = { defaultPrevented: e.defaultPrevented };
        e.preventDefault();
      },
      { once: true },
    );
    fireEvent.click(screen.getByText('link'));
    return seen;
  };

  it('opens http and https links in normalised form through the opener', async () => {
    const event = clickLink('HTTPS://Example.com/x');
    expect(event.defaultPrevented).toBe(true);
    await vi.waitFor(() =>
      expect(host.calls).toContainEqual({
        command: 'opener|open_url',
        args: { url: 'https://example.com/x' },
      }),
    );
  });

  it.each(['', 'other.html', '/x', 'ftp://host/file'])(
    'keeps %j from navigating the window and never opens it',
    async (href) => {
      const event = clickLink(href);
      expect(event.defaultPrevented).toBe(true);
      await Promise.resolve();
      expect(host.calls).toEqual([]);
    },
  );

  it.each(['mailto:a@b.c', 'tel:+123'])('leaves %s to the host link interception', (href) => {
    const event = clickLink(href);
    expect(event.defaultPrevented).toBe(false);
    expect(host.calls).toEqual([]);
  });

  it('does nothing when the caller suppressed the default action', async () => {
    clickLink('https://example.com', (e) => e.preventDefault());
    await Promise.resolve();
    expect(host.calls).toEqual([]);
  });

  it('reports the address as written on hover and focus, and "" on leave and blur', () => {
    const onHover = vi.fn();
    const onMouseEnter = vi.fn();
    render(
      <LinkHoverProvider onHover={onHover}>
        <ExternalLink href="HTTPS://Example.com" onMouseEnter={onMouseEnter}>
          link
        </ExternalLink>
        <ExternalLink href="">empty</ExternalLink>
      </LinkHoverProvider>,
    );
    const link = screen.getByText('link');
    fireEvent.mouseEnter(link);
    fireEvent.mouseLeave(link);
    fireEvent.focus(link);
    fireEvent.blur(link);
    fireEvent.mouseEnter(screen.getByText('empty'));
    expect(onHover.mock.calls).toEqual([
      ['HTTPS://Example.com'],
      [''],
      ['HTTPS://Example.com'],
      [''],
    ]);
    expect(onMouseEnter).toHaveBeenCalledOnce();
  });

  it.each([
    ['leaves the page', null],
    ['is given another address', 'https://other.test/'],
  ])('clears the reported address when a hovered link %s', (_, nextHref) => {
    const onHover = vi.fn();
    const draw = (href: string | null) => (
      <LinkHoverProvider onHover={onHover}>
        {href === null ? null : <ExternalLink href={href}>link</ExternalLink>}
      </LinkHoverProvider>
    );
    const { rerender } = render(draw('https://first.test/'));
    fireEvent.mouseEnter(screen.getByText('link'));
    rerender(draw(nextHref));
    expect(onHover.mock.calls).toEqual([['https://first.test/'], ['']]);
  });

  it('reports nothing when a link that was left goes away', () => {
    const onHover = vi.fn();
    const { unmount } = render(
      <LinkHoverProvider onHover={onHover}>
        <ExternalLink href="https://first.test/">link</ExternalLink>
      </LinkHoverProvider>,
    );
    fireEvent.mouseEnter(screen.getByText('link'));
    fireEvent.mouseLeave(screen.getByText('link'));
    unmount();
    expect(onHover.mock.calls).toEqual([['https://first.test/'], ['']]);
  });

  it('passes further attributes through', () => {
    render(
      <ExternalLink href="https://x.test" target="_blank" rel="noreferrer" className="c">
        link
      </ExternalLink>,
    );
    const link = screen.getByText('link');
    expect(link).toHaveAttribute('target', '_blank');
    expect(link).toHaveAttribute('rel', 'noreferrer');
    expect(link).toHaveClass('c');
  });
});

describe('openExternalUrl', () => {
  it('falls back to a new browsing context when the opener fails', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await openExternalUrl('https://x.test/', async () => ({
      openUrl: () => Promise.reject('not allowed'),
    }));
    expect(open).toHaveBeenCalledWith('https://x.test/', '_blank', 'noopener,noreferrer');
    open.mockRestore();
  });
});
