/** Joins class lists, skipping empty ones, so a caller's classes land after the component's own. */
export function joinClasses(...parts: Array<string | false | null | undefined>): string {
  return parts.filter(Boolean).join(' ');
}

/** The kit's focus ring, shown in place of the platform's focus outline. */
export const focusRing = 'focus:outline-none focus-visible:ring-2 focus-visible:ring-om-primary/40';
