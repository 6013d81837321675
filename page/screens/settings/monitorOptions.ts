// The monitors `list_monitors` reports, as the Popup tab offers them.
import { isRecord } from '../../shared/isRecord';

/** What the select needs of a reported monitor. */
export interface ListedMonitor {
  id: string;
  label: string;
}

/** Null for an answer that is not a list; entries without a text id and label are left out. */
export function readMonitorOptions(answer: unknown): ListedMonitor[] | null {
  if (!Array.isArray(answer)) return null;
  return answer.flatMap((entry): ListedMonitor[] =>
    isRecord(entry) && typeof entry.id === 'string' && typeof entry.label === 'string'
      ? [{ id: entry.id, label: entry.label }]
      : [],
  );
}

export const autoMonitorOption = { value: 'auto', text: 'Auto (active window monitor)' };

/** The select's options: auto, the listed monitors, and a stored id that is no longer listed. */
export function monitorSelectOptions(
  monitors: readonly ListedMonitor[],
  stored: string,
): Array<{ value: string; text: string }> {
  const options = [
    autoMonitorOption,
    ...monitors.map((monitor) => ({ value: monitor.id, text: monitor.label })),
  ];
  if (stored !== '' && !options.some((option) => option.value === stored))
    options.push({ value: stored, text: `Unavailable (${stored})` });
  return options;
}
