// How long a card stays: by priority, or the user's fixed time. A scale of its own, apart from
// the feed's buckets and the badge tones.
import { clampDismissSeconds, type ToastDismissMode } from '../store/toastSettings';

export interface ToastDismissTime {
  mode: ToastDismissMode;
  seconds: number;
}

export function toastDurationMs(
  priority: number | null | undefined,
  dismiss: { mode: ToastDismissMode; customSeconds: number },
): number {
  if (dismiss.mode === 'custom') return clampDismissSeconds(dismiss.customSeconds) * 1000;
  const p = typeof priority === 'number' ? priority : Number.NaN;
  if (p >= 8) return 12_000;
  if (p >= 6) return 8_000;
  if (p >= 3) return 6_000;
  return 4_000;
}
