import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { DropdownMenu, MenuItem, MenuSeparator } from './DropdownMenu';

function renderMenu(onChoose = vi.fn()) {
  const utils = render(
    <div>
      <p>Outside text</p>
      <DropdownMenu label="Actions" data-testid="menu">
        <MenuItem onClick={onChoose}>Snooze 1 hour</MenuItem>
        <MenuSeparator />
        <MenuItem disabled onClick={onChoose}>
          Refresh
        </MenuItem>
      </DropdownMenu>
    </div>,
  );
  const menu = screen.getByTestId('menu') as HTMLDetailsElement;
  const summary = screen.getByText('Actions').closest('summary') as HTMLElement;
  const panel = screen.getByRole('button', { name: 'Snooze 1 hour' }).parentElement as HTMLElement;
  return { ...utils, menu, summary, panel, onChoose };
}

type RenderedMenu = ReturnType<typeof renderMenu>;

describe('DropdownMenu', () => {
  it('starts closed and toggles from its summary', async () => {
    const user = userEvent.setup();
    const { menu, summary } = renderMenu();
    expect(menu.open).toBe(false);
    await user.click(summary);
    expect(menu.open).toBe(true);
    await user.click(summary);
    expect(menu.open).toBe(false);
  });

  it('names its summary by the label alone, the arrow is hidden', () => {
    const { summary } = renderMenu();
    expect(summary).toHaveAccessibleName('Actions');
  });

  it.each<[string, (menu: RenderedMenu) => Element, boolean]>([
    ['outside the menu', () => screen.getByText('Outside text'), false],
    ['in the panel padding', (menu) => menu.panel, true],
    ['on the separator', (menu) => menu.panel.querySelector('hr')!, true],
    ['on a disabled entry', () => screen.getByRole('button', { name: 'Refresh' }), true],
  ])('a click %s, stays open: %s', async (_where, target, staysOpen) => {
    const user = userEvent.setup();
    const utils = renderMenu();
    await user.click(utils.summary);
    await user.click(target(utils));
    expect(utils.menu.open).toBe(staysOpen);
    expect(utils.onChoose).not.toHaveBeenCalled();
  });

  it('closes before the entry runs its action, and keeps focus on the summary', async () => {
    const user = userEvent.setup();
    const openWhenCalled: boolean[] = [];
    const { menu, summary } = renderMenu(vi.fn(() => openWhenCalled.push(menu.open)));
    await user.click(summary);
    await user.click(screen.getByRole('button', { name: 'Snooze 1 hour' }));
    expect(openWhenCalled).toEqual([false]);
    expect(menu.open).toBe(false);
    expect(summary).toHaveFocus();
  });

  it('passes the click event to the entry action', async () => {
    const user = userEvent.setup();
    const { summary, onChoose } = renderMenu();
    await user.click(summary);
    await user.click(screen.getByRole('button', { name: 'Snooze 1 hour' }));
    expect(onChoose).toHaveBeenCalledWith(expect.objectContaining({ type: 'click' }));
  });

  it('entries are plain buttons that never submit a form', async () => {
    const user = userEvent.setup();
    const onSubmit = vi.fn((event: { preventDefault: () => void }) => event.preventDefault());
    render(
      <form onSubmit={onSubmit}>
        <DropdownMenu label="Actions">
          <MenuItem>Entry</MenuItem>
        </DropdownMenu>
      </form>,
    );
    await user.click(screen.getByText('Actions'));
    await user.click(screen.getByRole('button', { name: 'Entry' }));
    expect(onSubmit).not.toHaveBeenCalled();
  });

  it('closes when the summary of another menu is clicked', async () => {
    const user = userEvent.setup();
    render(
      <>
        <DropdownMenu label="First" data-testid="first">
          <MenuItem>One</MenuItem>
        </DropdownMenu>
        <DropdownMenu label="Second" data-testid="second">
          <MenuItem>Two</MenuItem>
        </DropdownMenu>
      </>,
    );
    await user.click(screen.getByText('First'));
    await user.click(screen.getByText('Second'));
    expect((screen.getByTestId('first') as HTMLDetailsElement).open).toBe(false);
    expect((screen.getByTestId('second') as HTMLDetailsElement).open).toBe(true);
  });

  it('an outside click still closes it when the clicked element stops propagation', async () => {
    const user = userEvent.setup();
    render(
      <>
        <button type="button" onClick={(event) => event.stopPropagation()}>
          Stopper
        </button>
        <DropdownMenu label="Actions" data-testid="menu">
          <MenuItem>Entry</MenuItem>
        </DropdownMenu>
      </>,
    );
    await user.click(screen.getByText('Actions'));
    await user.click(screen.getByRole('button', { name: 'Stopper' }));
    expect((screen.getByTestId('menu') as HTMLDetailsElement).open).toBe(false);
  });

  it('stops listening to the document once unmounted', () => {
    const add = vi.spyOn(document, 'addEventListener');
    const remove = vi.spyOn(document, 'removeEventListener');
    const { unmount } = renderMenu();
    const listener = add.mock.calls.find(([type]) => type === 'click')?.[1];
    unmount();
    expect(listener).toBeDefined();
    expect(remove).toHaveBeenCalledWith('click', listener, true);
    add.mockRestore();
    remove.mockRestore();
  });

  it('a MenuItem inside another disclosure element closes that one', async () => {
    const user = userEvent.setup();
    render(
      <details data-testid="plain">
        <summary>Mute app</summary>
        <MenuItem>For 1 hour</MenuItem>
      </details>,
    );
    await user.click(screen.getByText('Mute app'));
    await user.click(screen.getByRole('button', { name: 'For 1 hour' }));
    expect((screen.getByTestId('plain') as HTMLDetailsElement).open).toBe(false);
  });
});
