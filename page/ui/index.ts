export { Badge, badgeToneClasses, type BadgeProps, type BadgeTone } from './Badge';
export { Button, buttonVariantClasses, type ButtonProps, type ButtonVariant } from './Button';
export { Card } from './Card';
export {
  DropdownMenu,
  MenuItem,
  MenuSeparator,
  type DropdownMenuProps,
  type MenuItemProps,
} from './DropdownMenu';
export { EmptyState, type EmptyStateProps } from './EmptyState';
export {
  AlertCircleIcon,
  ClockIcon,
  EyeOffIcon,
  iconProps,
  ImageIcon,
  InboxIcon,
  PlugIcon,
  SearchIcon,
  StarFilledIcon,
  StarIcon,
  TrashIcon,
  XIcon,
  type IconProps,
} from './icons';
export { Input, inputFieldClasses, inputIdForLabel, type InputProps } from './Input';
export { SettingsGrid } from './SettingsGrid';
export { focusRing, joinClasses, onToneFill } from './classes';
