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

/**
 * The badge names the filter bucket its priority falls in, so a chip shows exactly the rows that
 * carry its name; the tone keeps its own steps.
 */
export function priorityBadge(priority: number): PriorityBadge {
  const p = `P${priority}`;
  if (!(priority >= 1)) return { tone: 'neutral', label: p };
  const label = `${priorityBucketLabels[priorityBucket(priority)]} · ${p}`;
  if (priority >= 8) return { tone: 'danger', label };
  if (priority >= 5) return { tone: 'warning', label };
  if (priority >= 3) return { tone: 'accent', label };
  return { tone: 'primary', label };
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
