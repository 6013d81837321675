import { focusRing, joinClasses } from '../../ui';

/** The small number box of a field row. */
export const narrowNumberClasses =
  'w-20 rounded-om border border-om-border bg-om-surface-muted px-2 py-1 text-right text-sm text-om-text focus:border-om-primary focus:outline-none focus:ring-2 focus:ring-om-primary/30 disabled:opacity-50';

/** The "Default: …" link-like button beside a field. */
export const resetButtonClasses = joinClasses(
  'shrink-0 whitespace-nowrap rounded px-1.5 py-0.5 text-xs text-om-text-muted hover:bg-om-surface-muted hover:text-om-text',
  focusRing,
);

/** Native selects, checkboxes, radios and sliders in the kit's look. */
export const selectClasses =
  'w-full rounded-om border border-om-border bg-om-surface-muted px-3 py-2 text-sm text-om-text focus:border-om-primary focus:outline-none focus:ring-2 focus:ring-om-primary/30 disabled:cursor-not-allowed disabled:opacity-50';
export const choiceClasses = 'h-4 w-4 shrink-0 accent-om-primary disabled:opacity-50';
export const sliderClasses = 'w-full accent-om-primary';
