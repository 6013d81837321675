import { render, screen } from '@testing-library/react';
import type { Message } from '../client';
import { MainArea, type MainAreaScreens } from './MainArea';
import type { MainAppActions } from './runtime';
import { initialMainAppState, type MainAppState } from './state';

const message: Message = {
  id: 1,
  appid: 1,
  title: 'Backup done',
  message: 'Nightly run',
  priority: 5,
  date: '2024-05-01T10:00:00Z',
};

const screens: MainAreaScreens<null> = {
  Feed: () => <div data-testid="feed" />,
  Settings: () => <div data-testid="settings" />,
};

// Every action a do-nothing recorder: the layout calls none of them.
const actions = new Proxy({} as Record<string | symbol, unknown>, {
  get: (made, name) => (made[name] ??= vi.fn()),
}) as unknown as MainAppActions<null>;

/** Connected with one message, while a delete of it waits out its undo period. */
function stateWith(overrides: Partial<MainAppState<null>>): MainAppState<null> {
  return {
    ...initialMainAppState(null, 0),
    settingsLoaded: true,
    connectionState: 'connected',
    messages: [message],
    pendingDelete: { ids: [1], label: '1 message' },
    ...overrides,
  };
}

const area = (state: MainAppState<null>) => (
  <MainArea state={state} actions={actions} screens={screens} />
);
const renderArea = (overrides: Partial<MainAppState<null>>) => render(area(stateWith(overrides)));

const growing = ['min-h-0', 'flex-1'];
const column = ['flex', 'h-full', 'flex-col'];

describe('MainArea layout with the undo banner', () => {
  it.each<[string, Partial<MainAppState<null>>]>([
    ['the undo banner', {}],
    ['the undo and the delivery failure banners', { toastFailureCount: 2 }],
  ])('with %s, the banners keep their height and the feed fills the rest', (_, overrides) => {
    renderArea(overrides);
    const banner = screen.getByRole('status');
    expect(banner).toHaveTextContent('Deleting 1 message…');
    const feedBox = screen.getByTestId('feed').parentElement!;
    // One column of the main area's height: the banners keep theirs, the feed's box takes the
    // rest and its own panes scroll inside it.
    const box = banner.parentElement!;
    expect(feedBox.parentElement).toBe(box);
    expect(box).toHaveClass(...column);
    expect(feedBox).toHaveClass(...growing);
    const banners = [...box.children].filter((child) => child !== feedBox);
    expect(banners).toHaveLength(1 + (overrides.toastFailureCount ? 1 : 0));
    for (const shown of banners) {
      expect(shown).toHaveClass('shrink-0');
      expect(shown.compareDocumentPosition(feedBox)).toBe(Node.DOCUMENT_POSITION_FOLLOWING);
    }
  });

  it.each([
    ['the settings', { settingsOpen: true }, 'settings'],
    ['the connection error', { connectionState: 'error' as const, messages: [] }, null],
  ])('above %s, the banner flows with a view that scrolls as a whole', (_, overrides, view) => {
    renderArea(overrides);
    const box = screen.getByRole('status').parentElement!;
    expect(box).not.toHaveClass('h-full');
    if (view !== null) expect(screen.getByTestId(view).parentElement).toBe(box);
    expect(screen.queryByTestId('feed')).not.toBeInTheDocument();
  });

  it('keeps the same banner while the view changes under it', () => {
    const { rerender } = renderArea({});
    const banner = screen.getByRole('status');
    rerender(area(stateWith({ settingsOpen: true })));
    expect(screen.getByTestId('settings')).toBeInTheDocument();
    expect(screen.getByRole('status')).toBe(banner);
  });
});
