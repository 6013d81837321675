import { fireEvent, render, screen, within } from '@testing-library/react';
import { ShortcutHelp } from './ShortcutHelp';

describe('ShortcutHelp', () => {
  it('is a labelled modal dialog that the settings panel can recognise', () => {
    render(<ShortcutHelp onClose={vi.fn()} />);
    const dialog = screen.getByRole('dialog', { name: 'Keyboard shortcuts' });
    expect(dialog).toHaveAttribute('aria-modal', 'true');
    expect(dialog).toHaveAttribute('data-shortcut-help', 'true');
  });

  it('focuses Close, which closes; a click on the backdrop does nothing', () => {
    const onClose = vi.fn();
    render(<ShortcutHelp onClose={onClose} />);
    const close = screen.getByRole('button', { name: 'Close shortcut help' });
    expect(close).toHaveFocus();
    fireEvent.click(screen.getByRole('dialog').parentElement!);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(close);
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('lists the four groups in order with their keys', () => {
    render(<ShortcutHelp onClose={vi.fn()} />);
    const titles = screen.getAllByRole('heading', { level: 3 }).map((h) => h.textContent);
    expect(titles).toEqual(['Search and Help', 'Feed Navigation', 'Selection', 'Actions']);
    const actions = screen.getByText('Actions').parentElement!;
    expect(within(actions).getByText('Delete').nextSibling).toHaveTextContent(
      'Delete selected messages from the Gotify server',
    );
  });
});
