import { fireEvent, render, screen } from '@testing-library/react';
import { MediaGallery } from './MediaGallery';
import type { MediaItem } from './media';
import { useImageTestHost } from './imageTestHost';

const { host: fakeHost, settle } = useImageTestHost();
const item = (url: string, alt: string): MediaItem => ({ url, alt, source: 'notification' });

describe('MediaGallery', () => {
  it('shows nothing for no media', () => {
    const { container } = render(<MediaGallery media={[]} />);
    expect(container).toBeEmptyDOMElement();
  });

  it('shows each image in a captioned figure, linked to its address', async () => {
    fakeHost().handle(
      'get_cached_media',
      ({ url }) => `data:image/png;base64,${String(url).slice(-5)}`,
    );
    render(
      <MediaGallery
        media={[item('https://x.test/g-one', 'First'), item('https://x.test/g-two', 'Second')]}
      />,
    );
    expect(screen.getByRole('heading', { name: 'Media' })).toHaveClass('uppercase');
    expect(screen.getAllByTestId('image-loading')).toHaveLength(2);
    await settle();
    const figures = screen.getAllByRole('figure');
    expect(figures.map((f) => f.querySelector('figcaption')?.textContent)).toEqual([
      'First',
      'Second',
    ]);
    const img = screen.getByRole('img', { name: 'First' });
    expect(img).toHaveAttribute('src', 'data:image/png;base64,g-one');
    expect(img.closest('a')).toHaveAttribute('href', 'https://x.test/g-one');
    expect(img.closest('a')).toHaveAttribute('target', '_blank');
  });

  it('offers the address and a retry when the image cannot be loaded', async () => {
    fakeHost().handle('get_cached_media', () => '');
    render(<MediaGallery media={[item('https://x.test/g-fail', 'Broken')]} />);
    await settle(1_500);
    expect(screen.getByRole('link', { name: 'Open image' })).toHaveAttribute(
      'href',
      'https://x.test/g-fail',
    );
    fakeHost().handle('get_cached_media', () => 'data:image/png;base64,CC');
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    await settle();
    expect(screen.getByRole('img', { name: 'Broken' })).toHaveAttribute(
      'src',
      'data:image/png;base64,CC',
    );
  });

  it('an image load error shows the fallback', async () => {
    fakeHost().handle('get_cached_media', () => 'data:image/png;base64,bad');
    render(<MediaGallery media={[item('https://x.test/g-bad', 'Bad')]} />);
    await settle();
    fireEvent.error(screen.getByRole('img', { name: 'Bad' }));
    expect(screen.getByRole('link', { name: 'Open image' })).toBeInTheDocument();
  });
});
