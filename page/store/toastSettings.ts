// Value rules of the toast settings: placement, stack size, overflow, dismiss time, bottom offset.
import { clamp, isFiniteNumber, roundedInRange } from './numbers';

export const toastPlacements = [
  { id: 'top-left', label: 'Top left' },
  { id: 'top-center', label: 'Top center' },
  { id: 'top-right', label: 'Top right' },
  { id: 'bottom-left', label: 'Bottom left' },
  { id: 'bottom-center', label: 'Bottom center' },
  { id: 'bottom-right', label: 'Bottom right' },
] as const;
export type ToastPlacement = (typeof toastPlacements)[number]['id'];

export const defaultToastPlacement: ToastPlacement = 'bottom-right';

export type ToastOverflowMode = 'displace' | 'queue';
export type ToastDismissMode = 'priority' | 'custom';

export function normalizeToastPlacement(value: unknown): ToastPlacement {
  return toastPlacements.find((placement) => placement.id === value)?.id ?? defaultToastPlacement;
}

/** Cards shown at once, 1..8. */
export function clampMaxStack(value: unknown): number {
  return roundedInRange(value, 1, 8, 3);
}

/** Seconds a card stays when the dismiss mode is "custom", 2..60. */
export function clampDismissSeconds(value: unknown): number {
  return roundedInRange(value, 2, 60, 6);
}

/** Any value other than "queue" acts as "displace". */
export function normalizeOverflowMode(value: unknown): ToastOverflowMode {
  return value === 'queue' ? 'queue' : 'displace';
}

/** Any value other than "custom" acts as "priority". */
export function normalizeDismissMode(value: unknown): ToastDismissMode {
  return value === 'custom' ? 'custom' : 'priority';
}

const minBottomOffset = -200;
const maxBottomOffset = 500;

/** What readers use: the stored offset in logical pixels, clamped to -200..500 (absent: 0). */
export function clampBottomOffset(value: unknown): number {
  return isFiniteNumber(value) ? clamp(value, minBottomOffset, maxBottomOffset) : 0;
}

/** What is saved from the editor: rounded, then clamped. */
export function roundBottomOffset(value: unknown): number {
  return roundedInRange(value, minBottomOffset, maxBottomOffset, 0);
}
