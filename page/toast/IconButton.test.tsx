import { createRef } from 'react';
import { render, screen } from '@testing-library/react';
import { IconButton } from './IconButton';

describe('IconButton', () => {
  it('is a plain button unless told otherwise, and passes the rest on', () => {
    const ref = createRef<HTMLButtonElement>();
    render(
      <>
        <IconButton ref={ref} aria-label="Close" className="extra" disabled />
        <IconButton aria-label="Send" type="submit" tone="danger" />
      </>,
    );
    const close = screen.getByRole('button', { name: 'Close' });
    expect(close).toHaveAttribute('type', 'button');
    expect(close).toBeDisabled();
    expect(ref.current).toBe(close);
    expect(close.className.split(' ').at(-1)).toBe('extra');
    expect(screen.getByRole('button', { name: 'Send' })).toHaveAttribute('type', 'submit');
    expect(IconButton.displayName).toBe('IconButton');
  });

  it.each([
    ['ghost', 'hover:text-om-text'],
    ['active', 'text-om-accent'],
    ['danger', 'hover:text-om-danger'],
  ] as const)('tone %s', (tone, cls) => {
    render(<IconButton aria-label="x" tone={tone} />);
    expect(screen.getByRole('button').className.split(' ')).toContain(cls);
  });
});
