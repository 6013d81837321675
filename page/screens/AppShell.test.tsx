import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { ExternalLink } from '../content/ExternalLink';
import type { PauseState } from '../notify/notificationGate';
import type { ConnectionState } from '../sync/state';
import { AppShell, type AppShellProps } from './AppShell';

const menuDrawings = vi.hoisted(() => ({ count: 0 }));
vi.mock('../ui', async (importOriginal) => {
  const ui = await importOriginal<typeof import('../ui')>();
  const CountedMenu = (props: Parameters<typeof ui.DropdownMenu>[0]) => {
    menuDrawings.count += 1;
    return <ui.DropdownMenu {...props} />;
  };
  return { ...ui, DropdownMenu: CountedMenu };
});

function renderShell(overrides: Partial<AppShellProps> = {}) {
  const props: AppShellProps = {
    connectionState: 'connected',
    connectionDetail: null,
    streamLive: true,
    pause: { kind: 'none' },
    unreadCount: 0,
    refreshing: false,
    onTogglePause: vi.fn(),
    onSnooze: vi.fn(),
    onSnoozeUntilNineAm: vi.fn(),
    onClearSnooze: vi.fn(),
    onOpenSettings: vi.fn(),
    onRefresh: vi.fn(),
    onMarkAllRead: vi.fn(),
    onQuit: vi.fn(),
    children: (
      <>
        <input aria-label="Search" />
        <textarea aria-label="Notes" />
        <div contentEditable suppressContentEditableWarning data-testid="editable">
          <span data-testid="inside-editable">text</span>
        </div>
        <ExternalLink href="https://example.test/a/very/long/path">a link</ExternalLink>
      </>
    ),
    ...overrides,
  };
  const utils = render(<AppShell {...props} />);
  const menu = utils.container.querySelector('header details') as HTMLDetailsElement;
  const entries = () =>
    within(menu)
      .getAllByRole('button')
      .map((b) => b.textContent);
  return { ...utils, props, menu, entries };
}

const help = () => screen.queryByRole('dialog', { name: 'Keyboard shortcuts' });

afterEach(() => {
  vi.useRealTimers();
});

describe('AppShell header', () => {
  it.each([
    [0, null, true],
    [1, '1 unread', false],
    [4294967295, '4294967295 unread', false],
  ])('with %i unread shows %s and "Mark all read" disabled: %s', (count, badge, disabled) => {
    renderShell({ unreadCount: count });
    expect(screen.queryByText(/unread$/)?.textContent ?? null).toBe(badge);
    expect(screen.getByRole('button', { name: 'Mark all read' }).hasAttribute('disabled')).toBe(
      disabled,
    );
  });

  it('forwards "Mark all read" and "Settings"', () => {
    const { props } = renderShell({ unreadCount: 2 });
    const markAll = screen.getByRole('button', { name: 'Mark all read' });
    expect(markAll).toHaveAttribute('title', 'Mark all messages as read');
    fireEvent.click(markAll);
    fireEvent.click(screen.getByRole('button', { name: 'Settings' }));
    expect(props.onMarkAllRead).toHaveBeenCalledOnce();
    expect(props.onOpenSettings).toHaveBeenCalledOnce();
  });

  it('shows the logo, not draggable', () => {
    renderShell();
    const logo = screen.getByRole('img', { name: 'Ombrix' });
    expect(logo).toHaveAttribute('src', '/ombrix_logo.png');
    expect(logo).toHaveAttribute('draggable', 'false');
  });

  it.each([
    ['none', { kind: 'none' }, null],
    ['manual', { kind: 'manual' }, 'paused'],
    ['snooze', { kind: 'snooze', until: Date.UTC(2024, 4, 1, 10, 15) }, 'snoozed 15m'],
  ] as Array<[string, PauseState, string | null]>)(
    'shows the pause badge for %s',
    (_, pause, text) => {
      vi.useFakeTimers({ now: Date.UTC(2024, 4, 1, 10, 0) });
      renderShell({ pause });
      expect(screen.queryByText(/^(paused|snoozed|quiet)/)?.textContent ?? null).toBe(text);
    },
  );
});

describe('AppShell overflow menu', () => {
  const common = ['Snooze 15 minutes', 'Snooze 1 hour', 'Snooze 4 hours', 'Snooze until 9:00 am'];
  const tail = ['Refresh', 'Keyboard shortcuts', 'Quit Ombrix'];
  it.each([
    ['none', { kind: 'none' }, ['Pause indefinitely', ...common, ...tail]],
    ['manual', { kind: 'manual' }, ['Resume notifications', ...common, ...tail]],
    [
      'snooze',
      { kind: 'snooze', until: Date.now() + 60_000 },
      ['Pause indefinitely', ...common, 'Clear snooze', ...tail],
    ],
    [
      'quiet',
      { kind: 'quiet', until: new Date(Date.now() + 60_000) },
      ['Pause indefinitely', ...common, ...tail],
    ],
  ] as Array<[string, PauseState, string[]]>)('during a pause of kind %s', (_, pause, labels) => {
    const { entries } = renderShell({ pause });
    expect(entries()).toEqual(labels);
  });

  it.each([
    ['Pause indefinitely', 'onTogglePause', []],
    ['Snooze 15 minutes', 'onSnooze', [900_000]],
    ['Snooze 1 hour', 'onSnooze', [3_600_000]],
    ['Snooze 4 hours', 'onSnooze', [14_400_000]],
    ['Snooze until 9:00 am', 'onSnoozeUntilNineAm', []],
    ['Clear snooze', 'onClearSnooze', []],
    ['Refresh', 'onRefresh', []],
    ['Quit Ombrix', 'onQuit', []],
  ] as const)('"%s" closes the menu and calls %s', (label, handler, args) => {
    const { props, menu } = renderShell({ pause: { kind: 'snooze', until: Date.now() + 1 } });
    menu.open = true;
    fireEvent.click(within(menu).getByRole('button', { name: label }));
    expect(menu.open).toBe(false);
    expect(props[handler]).toHaveBeenCalledWith(...args);
  });

  it.each([
    ['connected', false, 'Refresh', false],
    ['connected', true, 'Refreshing…', true],
    ['connecting', false, 'Refresh', true],
    ['error', false, 'Refresh', true],
    ['not-configured', false, 'Refresh', true],
  ] as Array<[ConnectionState, boolean, string, boolean]>)(
    'Refresh while %s (refreshing %s) reads "%s", disabled: %s',
    (connectionState, refreshing, label, disabled) => {
      const { menu } = renderShell({ connectionState, refreshing });
      const refresh = within(menu).getByRole('button', { name: label });
      expect(refresh.hasAttribute('disabled')).toBe(disabled);
    },
  );

  it('is drawn again when what it shows changes, not with every change of the header', () => {
    const { props, rerender, entries } = renderShell();
    const drawn = menuDrawings.count;
    // What a new message changes: the unread count, and a pause state made anew of the same kind.
    rerender(<AppShell {...props} unreadCount={3} pause={{ kind: 'none' }} />);
    expect(menuDrawings.count).toBe(drawn);
    rerender(<AppShell {...props} unreadCount={3} pause={{ kind: 'manual' }} />);
    expect(menuDrawings.count).toBe(drawn + 1);
    expect(entries()[0]).toBe('Resume notifications');
  });

  it('has no Refresh without a refresh handler', () => {
    const { entries } = renderShell({ onRefresh: undefined });
    expect(entries()).not.toContain('Refresh');
  });

  it('opens the shortcut help from "Keyboard shortcuts", and its close closes it', () => {
    const { menu } = renderShell();
    fireEvent.click(within(menu).getByRole('button', { name: 'Keyboard shortcuts' }));
    expect(help()).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Close shortcut help' }));
    expect(help()).toBeNull();
  });
});

describe('AppShell keys', () => {
  it.each([
    ['on the page', () => document.body, {}, true],
    ['with Shift', () => document.body, { shiftKey: true }, true],
    ['with Ctrl', () => document.body, { ctrlKey: true }, false],
    ['with Alt', () => document.body, { altKey: true }, false],
    ['with Meta', () => document.body, { metaKey: true }, false],
    ['in the search field', () => screen.getByRole('textbox', { name: 'Search' }), {}, false],
    ['in a text area', () => screen.getByRole('textbox', { name: 'Notes' }), {}, false],
    ['inside an editable region', () => screen.getByTestId('inside-editable'), {}, false],
  ])('"?" %s opens the help: %s', (_, target, modifiers, opens) => {
    renderShell();
    const event = new KeyboardEvent('keydown', {
      key: '?',
      bubbles: true,
      cancelable: true,
      ...modifiers,
    });
    act(() => void target().dispatchEvent(event));
    expect(help() !== null).toBe(opens);
    expect(event.defaultPrevented).toBe(opens);
  });

  it('closes the help on Escape, and leaves Escape alone while it is closed', () => {
    renderShell();
    fireEvent.keyDown(document.body, { key: '?' });
    expect(help()).toBeInTheDocument();
    expect(fireEvent.keyDown(document.body, { key: 'Escape' })).toBe(false);
    expect(help()).toBeNull();
    expect(fireEvent.keyDown(document.body, { key: 'Escape' })).toBe(true);
  });
});

describe('AppShell link status line', () => {
  it('shows the address under the pointer and hides it when the pointer leaves', () => {
    renderShell();
    const link = screen.getByRole('link', { name: 'a link' });
    fireEvent.mouseEnter(link);
    expect(screen.getByText('https://example.test/a/very/long/path')).toHaveClass(
      'pointer-events-none',
    );
    fireEvent.mouseLeave(link);
    expect(screen.queryByText('https://example.test/a/very/long/path')).toBeNull();
  });
});
