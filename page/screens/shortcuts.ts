export interface ShortcutGroup {
  title: string;
  rows: ReadonlyArray<readonly [keys: string, description: string]>;
}

export const shortcutGroups: readonly ShortcutGroup[] = [
  {
    title: 'Search and Help',
    rows: [
      ['/', 'Focus message search'],
      ['?', 'Open this shortcut help'],
      ['Esc', 'Close dialogs or clear selection'],
    ],
  },
  {
    title: 'Feed Navigation',
    rows: [
      ['j / ↓', 'Move to next message'],
      ['k / ↑', 'Move to previous message'],
      ['Home / End', 'Jump to first or last visible message'],
    ],
  },
  {
    title: 'Selection',
    rows: [
      ['Shift + click', 'Select a range'],
      ['Shift + j/k/↑/↓', 'Extend selection from the anchor'],
      ['Ctrl/Cmd + click', 'Toggle one message'],
      ['Ctrl/Cmd + A', 'Select all visible messages'],
    ],
  },
  {
    title: 'Actions',
    rows: [
      ['Delete', 'Delete selected messages from the Gotify server'],
      ['R', 'Mark selected messages as read'],
      ['P', 'Toggle pin on selected messages'],
      ['D', 'Toggle local dismiss on selected messages'],
      ['Esc', 'Collapse multi-select, then clear selection'],
    ],
  },
];
