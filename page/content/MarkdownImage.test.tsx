import { fireEvent, render, screen } from '@testing-library/react';
import { MarkdownBody } from './MarkdownBody';
import { MarkdownImage } from './MarkdownImage';
import { useImageTestHost } from './imageTestHost';

const { host: fakeHost, settle } = useImageTestHost();
const mediaCalls = () => fakeHost().calls.filter((call) => call.command === 'get_cached_media');

describe('MarkdownImage', () => {
  it.each<[string, string | undefined, string | undefined, string | null, string]>([
    ['empty address', '', 'pic', null, '[image unavailable: pic]'],
    ['relative address without a base', 'p.png', 'pic', null, '[image unavailable: pic]'],
    ['ftp address, no alt', 'ftp://x.test/p.png', '', null, '[image unavailable]'],
    ['absent alt', undefined, undefined, null, '[image unavailable]'],
  ])('%s: unavailable, no retry', (_, src, alt, base, text) => {
    const { container } = render(<MarkdownImage src={src} alt={alt} baseUrl={base} />);
    expect(container.textContent).toBe(text);
    expect(screen.queryByRole('button')).toBeNull();
    expect(fakeHost().calls).toEqual([]);
  });

  it('shows a placeholder while loading, then the image', async () => {
    let answer: (text: string) => void = () => {};
    fakeHost().handle('get_cached_media', () => new Promise((resolve) => (answer = resolve)));
    render(<MarkdownImage src="a.png" alt="pic" baseUrl="https://g.test/m/" />);
    expect(screen.getByTestId('image-loading')).toHaveClass('h-32', 'animate-pulse');
    expect(mediaCalls()[0].args.url).toBe('https://g.test/m/a.png');
    answer('data:image/png;base64,AA');
    await settle();
    const img = screen.getByRole('img', { name: 'pic' });
    expect(img).toHaveAttribute('src', 'data:image/png;base64,AA');
    expect(img).toHaveClass('max-h-96', 'object-contain');
  });

  it('after three empty answers offers a retry that starts again', async () => {
    fakeHost().handle('get_cached_media', () => '');
    render(<MarkdownImage src="https://x.test/md-retry.png" alt="chart" />);
    await settle(1_500);
    expect(mediaCalls()).toHaveLength(3);
    expect(screen.getByText(/\[image unavailable: chart\]/)).toBeInTheDocument();

    fakeHost().handle('get_cached_media', () => 'data:image/png;base64,BB');
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    await settle();
    expect(mediaCalls()).toHaveLength(4);
    expect(screen.getByRole('img', { name: 'chart' })).toHaveAttribute(
      'src',
      'data:image/png;base64,BB',
    );
  });

  it('an image that cannot be shown turns into the unavailable text with retry', async () => {
    fakeHost().handle('get_cached_media', () => 'data:image/png;base64,broken');
    const { container } = render(<MarkdownImage src="https://x.test/md-broken.png" alt="" />);
    await settle();
    fireEvent.error(container.querySelector('img')!);
    expect(screen.getByText('[image unavailable]', { exact: false })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Retry' })).toBeInTheDocument();
  });

  it('retrying an image inside a link retries only, without opening the link', async () => {
    fakeHost().handle('get_cached_media', () => '');
    fakeHost().handle('opener|open_url', () => null);
    render(
      <MarkdownBody
        source="[![build](https://x.test/linked-badge.svg)](https://ci.test/)"
        variant="full"
      />,
    );
    await settle(1_500);
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    await vi.dynamicImportSettled();
    await settle();
    expect(mediaCalls()).toHaveLength(4);
    expect(fakeHost().calls.filter((call) => call.command === 'opener|open_url')).toEqual([]);
  });
});
