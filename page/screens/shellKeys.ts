import { isEditableTarget } from './editableTarget';

export type ShellKeyAction = 'open-help' | 'close-help';

type ShellKeyEvent = Pick<KeyboardEvent, 'key' | 'altKey' | 'ctrlKey' | 'metaKey' | 'target'>;

/** "?" opens the shortcut help (Shift may be held, as most layouts need it); Escape closes it. */
export function shellKeyAction(event: ShellKeyEvent, helpOpen: boolean): ShellKeyAction | null {
  if (isEditableTarget(event.target)) return null;
  if (event.key === '?' && !event.altKey && !event.ctrlKey && !event.metaKey) return 'open-help';
  if (event.key === 'Escape' && helpOpen) return 'close-help';
  return null;
}
