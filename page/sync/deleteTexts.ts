// What the delete flow says: confirmation, labels and alerts.
import type { Message } from '../client/types';
import { cutUnits } from '../shared/textCut';

export const pendingDeleteRefusedText =
  'Finish or undo the pending delete before deleting more messages.';
export const pendingDeleteCancelledText =
  'The pending delete was cancelled because the server connection changed. Nothing was deleted.';

export const deleteFailedText = (failed: number, requested: number) =>
  `Failed to delete ${failed} of ${requested} messages. See console for details.`;

export const deleteImpossibleText = (reason: string) => `Cannot delete messages: ${reason}`;

const labelLength = 80;

/** The trimmed title; else the body on one line, cut to 80 units; else "message #id". */
export function messageLabel(message: Message | undefined, id: number): string {
  const title = message?.title.trim() ?? '';
  if (title !== '') return title;
  const body = cutUnits((message?.message ?? '').trim().replace(/\s+/g, ' '), labelLength);
  return body !== '' ? body : `message #${id}`;
}

export function pendingDeleteLabel(count: number): string {
  return count === 1 ? '1 message' : `${count} messages`;
}

export function deleteConfirmText(ids: readonly number[], messages: readonly Message[]): string {
  const label = (id: number) =>
    messageLabel(
      messages.find((m) => m.id === id),
      id,
    );
  if (ids.length === 1)
    return `Delete "${label(ids[0])}" from the Gotify server? This cannot be undone.`;
  const lines = [
    `Delete ${ids.length} messages from the Gotify server? This cannot be undone.`,
    '',
    ...ids.slice(0, 3).map((id) => `- ${label(id)}`),
  ];
  if (ids.length > 3) lines.push(`- +${ids.length - 3} more`);
  return lines.join('\n');
}
