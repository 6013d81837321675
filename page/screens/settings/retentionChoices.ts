// The retention card's choices: what each select offers and what picking a mode stores.
import {
  defaultRetention,
  retentionCountOptions,
  retentionDayOptions,
  type RetentionPolicy,
} from '../../store/retention';
import type { SelectOption } from './SelectField';

export type RetentionMode = RetentionPolicy['mode'];

/** The count a policy by count starts with. */
export const defaultRetentionCount = 5000;

export const retentionModeOptions: ReadonlyArray<SelectOption<RetentionMode>> = [
  { value: 'days', text: 'Keep recent days' },
  { value: 'count', text: 'Keep most recent messages' },
  { value: 'off', text: 'Keep everything' },
];

function dayLabel(days: number): string {
  if (days === 1) return '1 day';
  if (days === 365) return '1 year';
  return `${days} days`;
}

export const retentionDayChoices: ReadonlyArray<SelectOption<number>> = retentionDayOptions.map(
  (days) => ({ value: days, text: dayLabel(days) }),
);

export const retentionCountChoices: ReadonlyArray<SelectOption<number>> = retentionCountOptions.map(
  (max) => ({ value: max, text: `${max.toLocaleString()} messages` }),
);

/** The days a policy keeps, or those a switch to days starts with. */
export function retentionDays(policy: RetentionPolicy): number {
  // The default policy keeps days, so this ends there.
  return policy.mode === 'days' ? policy.days : retentionDays(defaultRetention);
}

/** The count a policy keeps, or that a switch to count starts with. */
export function retentionCount(policy: RetentionPolicy): number {
  return policy.mode === 'count' ? policy.max : defaultRetentionCount;
}

/** The policy stored when the mode select picks `mode`. */
export function policyForMode(mode: RetentionMode, current: RetentionPolicy): RetentionPolicy {
  if (mode === 'days') return { mode, days: retentionDays(current) };
  if (mode === 'count') return { mode, max: retentionCount(current) };
  return { mode: 'off' };
}

/** "Jan 5, 2024" in the user's locale; "—" for no date or one that does not read as a time. */
export function oldestDateText(date: string | null): string {
  if (date === null) return '—';
  const time = new Date(date);
  if (Number.isNaN(time.getTime())) return '—';
  return time.toLocaleDateString(undefined, { year: 'numeric', month: 'short', day: 'numeric' });
}
