import { createRef } from 'react';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Input } from './Input';

describe('Input', () => {
  it.each([
    [{ label: 'Server URL' }, 'in-server-url'],
    [{ label: 'Server  URL' }, 'in-server-url'],
    [{ label: 'Client\t \ntoken' }, 'in-client-token'],
    [{ label: 'Server URL', id: 'custom' }, 'custom'],
    [{ id: 'only-id' }, 'only-id'],
  ])('%o gives the field id %s', (props, expectedId) => {
    render(<Input {...props} />);
    expect(screen.getByRole('textbox')).toHaveAttribute('id', expectedId);
  });

  it('has no id without a label or an id', () => {
    render(<Input />);
    expect(screen.getByRole('textbox')).not.toHaveAttribute('id');
  });

  it.each([
    [{ error: 'Bad URL', hint: 'Include scheme' }, 'Bad URL', 'Include scheme'],
    [{ error: '', hint: 'Include scheme' }, 'Include scheme', 'Bad URL'],
    [{ error: 'Bad URL' }, 'Bad URL', 'Include scheme'],
  ])('with %o shows only %s', (props, shown, hidden) => {
    render(<Input label="Server URL" {...props} />);
    const field = screen.getByRole('textbox', { name: 'Server URL' });
    expect(field).toHaveAccessibleDescription(shown);
    expect(screen.getByText(shown)).toBeInTheDocument();
    expect(screen.queryByText(hidden)).not.toBeInTheDocument();
  });

  it('shows no message line without error or hint', () => {
    const { container } = render(<Input label="Server URL" error="" hint="" />);
    expect(screen.getByRole('textbox')).not.toHaveAttribute('aria-describedby');
    expect(container.querySelector('label')?.children).toHaveLength(2);
  });

  it('is named by its label text only, not by its message or value', () => {
    render(<Input label="Client token" hint="Masked after blur." defaultValue="Cxxxx" />);
    expect(screen.getByLabelText('Client token')).toHaveValue('Cxxxx');
    expect(screen.getByRole('textbox')).toHaveAccessibleName('Client token');
  });

  it('marks an error as invalid input', () => {
    render(<Input label="Server URL" error="Bad URL" />);
    expect(screen.getByRole('textbox')).toBeInvalid();
  });

  it('focuses the field when its label text is clicked', async () => {
    const user = userEvent.setup();
    render(<Input label="Server URL" />);
    await user.click(screen.getByText('Server URL'));
    expect(screen.getByRole('textbox')).toHaveFocus();
  });

  it('gives the caller the input element and forwards its attributes and events', async () => {
    const user = userEvent.setup();
    const ref = createRef<HTMLInputElement>();
    const onChange = vi.fn();
    const onBlur = vi.fn();
    render(
      <Input
        ref={ref}
        label="Server URL"
        placeholder="https://gotify.lan"
        autoComplete="off"
        spellCheck={false}
        onChange={onChange}
        onBlur={onBlur}
        className="font-mono"
      />,
    );
    const field = screen.getByPlaceholderText('https://gotify.lan');
    expect(ref.current).toBe(field);
    expect(field).toHaveAttribute('autocomplete', 'off');
    expect(field.className.endsWith(' font-mono')).toBe(true);
    await user.type(field, 'ab');
    await user.tab();
    expect(onChange).toHaveBeenCalledTimes(2);
    expect(onBlur).toHaveBeenCalledTimes(1);
    expect(Input.displayName).toBe('Input');
  });
});
