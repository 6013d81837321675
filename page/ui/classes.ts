/** Joins class lists, skipping empty ones, so a caller's classes land after the component's own. */
export function joinClasses(...parts: Array<string | false | null | undefined>): string {
  return parts.filter(Boolean).join(' ');
}

/** The kit's focus ring, shown in place of the platform's focus outline. */
export const focusRing = 'focus:outline-none focus-visible:ring-2 focus-visible:ring-om-primary/40';

/**
 * Text on a filled tone, such as a primary or danger button: white on the deep light-theme
 * tones, the darkest surface on the bright dark-theme ones.
 */
export const onToneFill = 'text-white dark:text-om-surface-muted';
