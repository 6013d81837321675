import { act, fireEvent, render, screen } from '@testing-library/react';
import { installFakeHost, type FakeHost } from '@framework/testing';
import {
  createFakeToastHost,
  fakeToastController,
  toastCard,
  type FakeToastHost,
} from './fakeToastHost';
import { ToastWindow } from './ToastWindow';

let fake: FakeToastHost;
let images: FakeHost;
let root: HTMLElement;

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'info').mockImplementation(() => {});
  fake = createFakeToastHost();
  images = installFakeHost('toast');
  images.handle('get_cached_icon', () => '');
  root = document.createElement('div');
});
afterEach(() => {
  images.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const settle = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));

async function mount() {
  const create = () => fakeToastController(fake, root);
  const view = render(<ToastWindow createController={create} />);
  await settle();
  return view;
}

const emit = (event: string, payload: unknown) => act(() => fake.emit(event, payload));
const slots = () => screen.getAllByTestId('toast-slot');

describe('ToastWindow', () => {
  it('draws nothing without a card', async () => {
    const { container } = await mount();
    expect(container).toBeEmptyDOMElement();
  });

  it('stacks the cards newest first in a polite status column at the bottom', async () => {
    await mount();
    emit('toast:show', toastCard(1));
    emit('toast:show', toastCard(2));
    await settle();
    const column = screen.getByRole('status', { name: 'Incoming Gotify notifications' });
    expect(column).toHaveAttribute('aria-live', 'polite');
    expect(column).toHaveClass('justify-end', 'bg-transparent', 'p-2');
    expect(screen.getAllByRole('heading').map((h) => h.textContent)).toEqual([
      'Message 2',
      'Message 1',
    ]);
    expect(slots().map((s) => s.style.marginTop)).toEqual(['0px', '8px']);
    expect(slots()[0].style.height).toBe('var(--toast-card-height)');
  });

  it('aligns the column to the top for top placements', async () => {
    await mount();
    emit('toast:placement-changed', 'top-left');
    emit('toast:show', toastCard(1));
    await settle();
    expect(screen.getByRole('status')).toHaveClass('justify-start');
  });

  it('fills the window with the opaque backdrop without a compositor', async () => {
    fake.state.composited = false;
    await mount();
    emit('toast:show', toastCard(1));
    await settle();
    expect(screen.getByRole('status')).toHaveClass('bg-om-bg');
    expect(screen.getByRole('status')).not.toHaveClass('p-2');
  });

  it('collapses a dismissed card, then removes it; the next card loses its margin', async () => {
    await mount();
    emit('toast:show', toastCard(1));
    emit('toast:show', toastCard(2));
    await settle();
    fireEvent.click(screen.getAllByRole('button', { name: 'Dismiss notification' })[0]);
    expect(slots()[0]).toHaveClass('toast-slot', 'toast-slot-exit');
    expect(slots()[0].style.height).toBe('0px');
    expect(slots()[0].firstElementChild).toHaveClass('toast-card-enter', 'toast-card-exit');
    expect(slots().map((s) => s.style.marginTop)).toEqual(['0px', '0px']);
    await settle(180);
    expect(screen.getAllByRole('heading').map((h) => h.textContent)).toEqual(['Message 1']);
  });

  it('pauses a card under the pointer', async () => {
    await mount();
    emit('toast:show', toastCard(1, { priority: 4 }));
    await settle(3_000);
    const card = screen.getByRole('heading').closest('.toast-card-enter')!.firstElementChild!;
    fireEvent.mouseEnter(card);
    await settle(20_000);
    expect(slots()[0]).not.toHaveClass('toast-slot-exit');
    fireEvent.mouseLeave(card);
    await settle(3_000);
    expect(slots()[0]).toHaveClass('toast-slot-exit');
  });

  it('opens the main window on the card and lets it go', async () => {
    const { container } = await mount();
    emit('toast:show', toastCard(41));
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Open →' }));
    expect(fake.calls.find((c) => c.name === 'openMainWithMessage')?.args).toBe(41);
    await settle(180);
    expect(container).toBeEmptyDOMElement();
  });

  it('stops everything when unmounted', async () => {
    const { unmount } = await mount();
    unmount();
    expect(fake.listening('toast:show')).toBe(false);
  });
});
