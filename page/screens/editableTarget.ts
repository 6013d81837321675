const editableTags = new Set(['INPUT', 'TEXTAREA', 'SELECT']);

/** Keys typed into a field or an editable region belong to it, never to a shortcut. */
export function isEditableTarget(target: EventTarget | null | undefined): boolean {
  if (!(target instanceof Element)) return false;
  if (editableTags.has(target.tagName)) return true;
  if (target instanceof HTMLElement && target.isContentEditable) return true;
  // Engines without isContentEditable (jsdom) still carry the inherited attribute.
  const host = target.closest('[contenteditable]');
  const value = host?.getAttribute('contenteditable')?.toLowerCase();
  return value === '' || value === 'true' || value === 'plaintext-only';
}

/** A modal dialog (the shortcut help, a settings dialog) owns the keyboard while it is open. */
export function isModalOpen(doc: Document = document): boolean {
  return doc.querySelector('[aria-modal="true"]') !== null;
}
