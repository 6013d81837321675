import type { BadgeTone } from '../ui';

export type PriorityBucket = 'low' | 'normal' | 'high' | 'critical';

export const priorityBuckets: readonly PriorityBucket[] = ['low', 'normal', 'high', 'critical'];

export const priorityBucketLabels: Record<PriorityBucket, string> = {
  low: 'Low',
  normal: 'Normal',
  high: 'High',
  critical: 'Critical',
};

/** The filter and sound scale. Anything that is not one of the known steps counts as critical. */
export function priorityBucket(priority: number): PriorityBucket {
  if (priority <= 3) return 'low';
  if (priority <= 7) return 'normal';
  if (priority === 8) return 'high';
  return 'critical';
}

export interface PriorityBadge {
  tone: BadgeTone;
  label: string;
}

/** The badge scale; it deliberately differs from the bucket scale between 3 and 8. */
export function priorityBadge(priority: number): PriorityBadge {
  const p = `P${priority}`;
  if (priority >= 8) return { tone: 'danger', label: `Critical · ${p}` };
  if (priority >= 5) return { tone: 'warning', label: `High · ${p}` };
  if (priority >= 3) return { tone: 'accent', label: `Normal · ${p}` };
  if (priority >= 1) return { tone: 'primary', label: `Low · ${p}` };
  return { tone: 'neutral', label: p };
}

const barClasses: Partial<Record<BadgeTone, string>> = {
  danger: 'bg-om-danger',
  warning: 'bg-om-warning',
  accent: 'bg-om-accent',
  primary: 'bg-om-primary',
};

export function toneBarClass(tone: BadgeTone): string {
  return barClasses[tone] ?? 'bg-om-border';
}
