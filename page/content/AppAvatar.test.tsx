import { fireEvent, render, screen } from '@testing-library/react';
import type { Application } from '../client/types';
import { AppAvatar } from './AppAvatar';
import { useImageTestHost } from './imageTestHost';

const app = (id: number, name: string, image = ''): Application => ({
  id,
  name,
  description: '',
  image,
});

const { host: fakeHost, settle } = useImageTestHost();

describe('AppAvatar', () => {
  it('shows the icon once the cache gives it', async () => {
    fakeHost().handle('get_cached_icon', () => 'data:image/png;base64,AA');
    render(
      <AppAvatar application={app(1, 'Backup', 'https://g.test/icon-1.png')} fallbackId={1} />,
    );
    expect(screen.getByRole('img', { name: 'Backup' })).toHaveTextContent('B'); // initials meanwhile
    await settle();
    const img = screen.getByRole('img', { name: 'Backup' });
    expect(img.tagName).toBe('IMG');
    expect(img).toHaveAttribute('src', 'data:image/png;base64,AA');
    expect(img).toHaveStyle({ width: '40px', height: '40px', borderRadius: '9px' });
  });

  it('falls back to initials when the icon cannot be shown', async () => {
    fakeHost().handle('get_cached_icon', () => 'data:image/png;base64,broken');
    render(
      <AppAvatar application={app(2, 'home server', 'https://g.test/icon-2.png')} fallbackId={2} />,
    );
    await settle();
    fireEvent.error(screen.getByRole('img', { name: 'home server' }));
    const box = screen.getByRole('img', { name: 'home server' });
    expect(box.tagName).toBe('DIV');
    expect(box).toHaveTextContent('HS');
  });

  it('shows initials after three failed lookups', async () => {
    fakeHost().handle('get_cached_icon', () => '');
    render(<AppAvatar application={app(3, 'x', 'https://g.test/icon-3.png')} fallbackId={3} />);
    await settle(1_500);
    expect(fakeHost().calls).toHaveLength(3);
    expect(screen.getByRole('img', { name: 'x' })).toHaveTextContent('X');
  });

  it.each<[string, Application | undefined, number, string, string, string]>([
    ['no image', app(1, 'Backup'), 9, 'Backup', 'B', 'rgb(41, 163, 75)'], // hue 137
    ['no application', undefined, 3, 'app #3', '?', 'rgb(163, 145, 41)'], // hue 51
    ['empty name', app(0, ''), 7, '', '?', 'rgb(163, 41, 41)'], // hue 0
  ])('%s: initials on the id colour', (_, application, fallbackId, label, initials, colour) => {
    const { container } = render(
      <AppAvatar application={application} fallbackId={fallbackId} size={64} />,
    );
    const box = container.firstElementChild as HTMLElement;
    expect(box).toHaveAttribute('aria-label', label);
    expect(box).toHaveTextContent(initials);
    expect(box).toHaveStyle({
      width: '64px',
      borderRadius: '14px',
      fontSize: '27px',
      backgroundColor: colour,
    });
    expect(fakeHost().calls).toEqual([]);
  });

  it('sizes itself from style variables when given', () => {
    const { container } = render(
      <AppAvatar
        fallbackId={1}
        sizeVar="--toast-icon-size"
        radiusVar="--toast-icon-radius"
        className="extra"
      />,
    );
    const box = container.firstElementChild as HTMLElement;
    expect(box.style.width).toBe('var(--toast-icon-size)');
    expect(box.style.borderRadius).toBe('var(--toast-icon-radius)');
    expect(box.style.fontSize).toBe('calc(var(--toast-icon-size) * 0.42)');
    expect(box).toHaveClass('extra');
  });
});
