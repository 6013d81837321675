import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Button } from './Button';
import { EmptyState } from './EmptyState';
import { PlugIcon } from './icons';

describe('EmptyState', () => {
  it('shows only the title heading when nothing else is given', () => {
    const { container } = render(<EmptyState title="Loading…" description="" />);
    expect(screen.getByRole('heading', { name: 'Loading…' })).toBeInTheDocument();
    expect(container.firstElementChild?.children).toHaveLength(1);
  });

  it('shows icon, title, description and a working action in that order', async () => {
    const user = userEvent.setup();
    const onOpen = vi.fn();
    const { container } = render(
      <EmptyState
        icon={<PlugIcon size={48} />}
        title="Connect to your Gotify server"
        description="Add your Gotify server URL and a client token to start receiving messages."
        action={<Button onClick={onOpen}>Open settings</Button>}
      />,
    );
    const parts = Array.from(container.firstElementChild?.children ?? []);
    expect(parts.map((part) => part.tagName)).toEqual(['DIV', 'H2', 'P', 'DIV']);
    expect(parts[0].querySelector('svg')).toHaveAttribute('aria-hidden', 'true');
    await user.click(screen.getByRole('button', { name: 'Open settings' }));
    expect(onOpen).toHaveBeenCalledTimes(1);
  });
});
