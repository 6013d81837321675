import { render, screen } from '@testing-library/react';
import { installFakeHost, type FakeHost } from '@framework/testing';
import { MessageBody } from './MessageBody';

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost();
  host.handle('get_cached_media', () => new Promise(() => {}));
});
afterEach(() => host.uninstall());

const markdown = { 'client::display': { contentType: 'text/markdown' } };

describe('MessageBody', () => {
  it('renders a Markdown message with the full map', () => {
    const { container } = render(
      <MessageBody
        message={{ message: '**hi** ![p](p.png)', extras: markdown }}
        gotifyUrl="https://g.test/"
      />,
    );
    expect(container.querySelector('strong')).toHaveTextContent('hi');
    expect(host.calls[0].args.url).toBe('https://g.test/p.png');
  });

  it.each([
    ['emphasis marks of both kinds', '*_'.repeat(10_000)],
    ['emphasised words', '*x* '.repeat(8_000)],
    ['strike marks', '~a'.repeat(10_000)],
  ])('shows a Markdown body of thousands of %s as its text', (_name, body) => {
    const { container } = render(<MessageBody message={{ message: body, extras: markdown }} />);
    expect(container.querySelector('p')).toHaveTextContent(body.trim());
    expect(container.querySelector('em, del')).toBeNull();
  });

  it('still draws a Markdown body with many emphasised words', () => {
    const body = '*x* '.repeat(900);
    const { container } = render(<MessageBody message={{ message: body, extras: markdown }} />);
    expect(container.querySelectorAll('em')).toHaveLength(900);
  });

  it('keeps a plain message as text with its line breaks and links', () => {
    const { container } = render(
      <MessageBody message={{ message: '**not bold**\n  see https://x.test', extras: {} }} />,
    );
    const p = container.querySelector('p')!;
    expect(p).toHaveClass('whitespace-pre-wrap', 'break-words');
    expect(p.textContent).toBe('**not bold**\n  see https://x.test');
    expect(container.querySelector('strong')).toBeNull();
    expect(screen.getByRole('link', { name: 'https://x.test' })).toHaveAttribute(
      'target',
      '_blank',
    );
  });

  it('shows HTML of a plain message as text', () => {
    const { container } = render(
      <MessageBody message={{ message: '<img src=x onerror=alert(1)>' }} />,
    );
    expect(container.querySelector('img')).toBeNull();
    expect(container.textContent).toBe('<img src=x onerror=alert(1)>');
  });
});
