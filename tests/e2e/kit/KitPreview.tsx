import {
  AlertCircleIcon,
  Badge,
  Button,
  Card,
  ClockIcon,
  DropdownMenu,
  EmptyState,
  EyeOffIcon,
  ImageIcon,
  InboxIcon,
  Input,
  MenuItem,
  MenuSeparator,
  PlugIcon,
  SearchIcon,
  SettingsGrid,
  StarFilledIcon,
  StarIcon,
  TrashIcon,
  XIcon,
  type BadgeTone,
  type ButtonVariant,
} from '../../../page/ui';

const tones: BadgeTone[] = ['neutral', 'primary', 'accent', 'success', 'warning', 'danger'];
const variants: ButtonVariant[] = ['primary', 'secondary', 'ghost', 'danger'];
const icons = [
  StarIcon,
  StarFilledIcon,
  XIcon,
  SearchIcon,
  EyeOffIcon,
  InboxIcon,
  AlertCircleIcon,
  ClockIcon,
  PlugIcon,
  TrashIcon,
  ImageIcon,
];

/** Every kit component once, for the end-to-end screenshots in both themes. */
export function KitPreview() {
  return (
    <div className="flex flex-col gap-4 p-6" data-kit-preview="true">
      <h1 className="font-brand text-2xl">Ombrix kit 🔔</h1>
      <div className="flex flex-wrap gap-2">
        {tones.map((tone) => (
          <Badge key={tone} tone={tone}>
            {tone}
          </Badge>
        ))}
      </div>
      <div className="flex flex-wrap items-center gap-2">
        {variants.map((variant) => (
          <Button key={variant} type="button" variant={variant}>
            {variant}
          </Button>
        ))}
        <Button type="button" disabled>
          disabled
        </Button>
        <DropdownMenu label="Menu">
          <MenuItem>First entry</MenuItem>
          <MenuItem disabled>Disabled entry</MenuItem>
          <MenuSeparator />
          <MenuItem>Last entry</MenuItem>
        </DropdownMenu>
      </div>
      <div className="flex flex-wrap gap-3 text-om-text-muted">
        {icons.map((Icon, index) => (
          <Icon key={index} size={24} />
        ))}
      </div>
      <SettingsGrid>
        <Card className="flex flex-col gap-4 p-6">
          <Input label="Server URL" placeholder="https://gotify.lan" hint="Include the scheme." />
          <Input label="Client token" defaultValue="bad" error="Token rejected." />
        </Card>
        <EmptyState
          icon={<InboxIcon size={48} />}
          title="No messages yet"
          description="New messages will appear here."
          action={<Button variant="secondary">Action</Button>}
        />
      </SettingsGrid>
    </div>
  );
}
