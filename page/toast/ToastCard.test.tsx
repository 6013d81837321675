import { act, fireEvent, render, screen } from '@testing-library/react';
import { installFakeHost, type FakeHost } from '@framework/testing';
import { ToastCard, type ToastCardProps } from './ToastCard';
import { toastCard } from './fakeToastHost';

let host: FakeHost;
let urls = 0;
/** A URL no earlier test has put in the page's image caches. */
const freshUrl = (name: string) => `https://g.test/${name}-${++urls}.png`;

beforeEach(() => {
  vi.useFakeTimers({
    toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'Date'],
  });
  host = installFakeHost('toast');
  host.handle('get_cached_icon', () => '');
});
afterEach(() => {
  host.uninstall();
  vi.useRealTimers();
});

const settle = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));

function renderCard(props: Partial<ToastCardProps> = {}) {
  const handlers = { onDismiss: vi.fn(), onOpen: vi.fn(), onHoverChange: vi.fn() };
  const view = render(<ToastCard payload={toastCard(1)} {...handlers} {...props} />);
  return { ...handlers, ...view };
}

describe('ToastCard', () => {
  it.each([
    ['a blank title', '  ', 'Backups'],
    ['a title with white space', '  Disk full ', 'Disk full'],
  ])('heading for %s', (_name, title, heading) => {
    renderCard({ payload: toastCard(1, { title }) });
    expect(screen.getByRole('heading', { level: 3 })).toHaveTextContent(heading);
    expect(screen.getByRole('heading', { level: 3 })).toHaveAttribute('title', heading);
  });

  it('has no body row for an empty body without media; the footer follows the header', () => {
    renderCard({ payload: toastCard(1, { body: '  ' }) });
    expect(screen.queryAllByRole('button').map((b) => b.textContent)).toEqual(['Open →', '']);
  });

  it('keeps the line breaks of a plain body', () => {
    renderCard({ payload: toastCard(1, { body: ' first\n  second ' }) });
    const text = screen.getByText(/first/);
    expect(text.textContent).toBe('first\n  second');
    expect(text).toHaveClass('toast-body-text', 'whitespace-pre-wrap');
  });

  it('shows only the thumbnail for a Markdown body of caption lines', async () => {
    host.handle('get_cached_media', () => new Promise(() => {}));
    renderCard({
      payload: toastCard(1, { isMarkdown: true, body: 'cover\nposter', mediaUrl: freshUrl('m') }),
    });
    const row = screen.getAllByRole('button').find((b) => b.getAttribute('tabindex') === '0')!;
    expect(row.children).toHaveLength(1);
    expect(screen.getByTestId('toast-media-placeholder')).toBeInTheDocument();
    expect(screen.getByText('MD')).toBeInTheDocument();
  });

  it('renders a Markdown body in the preview variant, links as text', () => {
    renderCard({
      payload: toastCard(1, { isMarkdown: true, body: 'see [the log](https://x.test/log)' }),
    });
    expect(screen.getByText('the log')).toBeInTheDocument();
    expect(screen.queryByRole('link')).toBeNull();
  });

  it('drops a thumbnail that cannot be fetched and gives the text the row', async () => {
    host.handle('get_cached_media', () => '');
    renderCard({ payload: toastCard(1, { mediaUrl: freshUrl('broken') }) });
    await settle(500);
    await settle(1_000);
    expect(screen.queryByTestId('toast-media-placeholder')).toBeNull();
    expect(screen.queryByAltText('Notification media')).toBeNull();
    expect(screen.getByText('Body text')).toBeInTheDocument();
  });

  it('shows a fetched thumbnail', async () => {
    host.handle('get_cached_media', () => 'data:image/png;base64,AA');
    renderCard({ payload: toastCard(1, { mediaUrl: freshUrl('ok') }) });
    await settle();
    expect(screen.getByAltText('Notification media')).toHaveAttribute(
      'src',
      'data:image/png;base64,AA',
    );
  });

  it.each([
    [9, 'Critical · P9', 'rgba(185, 10, 0, 0.18)'],
    [0, 'P0', 'rgba(100, 116, 139, 0.18)'],
    [4, 'Normal · P4', 'rgba(180, 83, 9, 0.18)'],
  ])('priority %i shows %s', (priority, label, background) => {
    renderCard({ payload: toastCard(1, { priority }) });
    expect(screen.getByText(label)).toHaveStyle({ background });
  });

  it('opens by the button, a click on the body, Enter and Space; dismisses by its button', () => {
    const { onOpen, onDismiss } = renderCard();
    fireEvent.click(screen.getByRole('button', { name: 'Open →' }));
    const row = screen.getByText('Body text').parentElement!;
    fireEvent.click(row);
    expect(fireEvent.keyDown(row, { key: 'Enter' })).toBe(false);
    expect(fireEvent.keyDown(row, { key: ' ' })).toBe(false);
    fireEvent.keyDown(row, { key: 'a' });
    expect(onOpen).toHaveBeenCalledTimes(4);
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss notification' }));
    expect(onDismiss).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('button', { name: 'Dismiss notification' })).toHaveAttribute(
      'title',
      'Dismiss',
    );
  });

  it('reports the pointer entering and leaving', () => {
    const { onHoverChange, container } = renderCard();
    fireEvent.mouseEnter(container.firstElementChild!);
    fireEvent.mouseLeave(container.firstElementChild!);
    expect(onHoverChange.mock.calls).toEqual([[true], [false]]);
  });

  it('does not fetch the icon again when only other fields change', async () => {
    const appImage = freshUrl('icon');
    const { rerender } = renderCard({ payload: toastCard(1, { appImage }) });
    await settle();
    const handlers = { onDismiss: () => {}, onOpen: () => {}, onHoverChange: () => {} };
    rerender(<ToastCard payload={toastCard(1, { appImage, title: 'other' })} {...handlers} />);
    await settle();
    expect(host.calls.filter((c) => c.command === 'get_cached_icon')).toHaveLength(1);
  });
});

describe('countdown bar', () => {
  const bar = () => screen.getByTestId('toast-countdown');

  it('is absent without a duration', () => {
    renderCard();
    expect(screen.queryByTestId('toast-countdown')).toBeNull();
  });

  it('shows the fraction left, then drains over the time left', async () => {
    renderCard({ durationMs: 6_000, remainingMs: 3_000 });
    expect(bar().style.transform).toBe('scaleX(0.5)');
    expect(bar().style.transition).toBe('none');
    await settle(16);
    expect(bar().style.transform).toBe('scaleX(0)');
    expect(bar().style.transition).toBe('transform 3000ms linear');
  });

  it('stands still while paused and runs again from there', async () => {
    const { rerender } = renderCard({ durationMs: 6_000, remainingMs: 6_000 });
    await settle(16);
    const handlers = { onDismiss: () => {}, onOpen: () => {}, onHoverChange: () => {} };
    const card = (remainingMs: number, paused: boolean) => (
      <ToastCard
        payload={toastCard(1)}
        durationMs={6_000}
        remainingMs={remainingMs}
        paused={paused}
        {...handlers}
      />
    );
    rerender(card(1_500, true));
    await settle(100);
    expect(bar().style.transform).toBe('scaleX(0.25)');
    expect(bar().style.transition).toBe('none');
    rerender(card(1_500, false));
    expect(bar().style.transform).toBe('scaleX(0.25)');
    await settle(16);
    expect(bar().style.transition).toBe('transform 1500ms linear');
  });

  it('is empty with nothing left', async () => {
    renderCard({ durationMs: 6_000, remainingMs: 0 });
    expect(bar().style.transform).toBe('scaleX(0)');
    await settle(16);
    expect(bar().style.transform).toBe('scaleX(0)');
    expect(bar().style.transition).toBe('transform 0ms linear');
  });
});
