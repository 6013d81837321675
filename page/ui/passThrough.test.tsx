import { render } from '@testing-library/react';
import type { ReactElement } from 'react';
import { Badge, badgeToneClasses } from './Badge';
import { Button, buttonVariantClasses } from './Button';
import { Card } from './Card';
import { DropdownMenu, MenuItem, MenuSeparator } from './DropdownMenu';
import { EmptyState } from './EmptyState';
import { SettingsGrid } from './SettingsGrid';

const extra = { className: 'caller-class', 'data-testid': 'root', id: 'kit-root' };

const roots: Array<[string, ReactElement, string]> = [
  ['Badge', <Badge {...extra}>3 unread</Badge>, 'SPAN'],
  ['Button', <Button {...extra}>Go</Button>, 'BUTTON'],
  ['Card', <Card {...extra} />, 'DIV'],
  ['DropdownMenu', <DropdownMenu {...extra} label="More" />, 'DETAILS'],
  ['MenuItem', <MenuItem {...extra}>Quit</MenuItem>, 'BUTTON'],
  ['MenuSeparator', <MenuSeparator {...extra} />, 'HR'],
  ['EmptyState', <EmptyState {...extra} title="No messages yet" />, 'DIV'],
  ['SettingsGrid', <SettingsGrid {...extra} />, 'DIV'],
];

describe('every component', () => {
  it.each(roots)(
    '%s passes attributes to its root and appends the caller class',
    (_n, element, tag) => {
      const root = render(element).getByTestId('root');
      expect(root.tagName).toBe(tag);
      expect(root).toHaveAttribute('id', 'kit-root');
      const classes = root.className.split(' ');
      expect(classes.length).toBeGreaterThan(1);
      expect(classes[classes.length - 1]).toBe('caller-class');
    },
  );

  it.each([
    ['Badge without a tone is neutral', <Badge data-testid="root" />, badgeToneClasses.neutral],
    [
      'Button without a variant is primary',
      <Button data-testid="root" />,
      buttonVariantClasses.primary,
    ],
  ])('%s', (_name, element, expected) => {
    expect(render(element).getByTestId('root')).toHaveClass(...expected.split(' '));
  });
});
