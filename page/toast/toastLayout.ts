// Where the toast window goes: its size from the card count, its place in the chosen monitor's
// work area. Computed in that monitor's physical pixels, so a scaled monitor whose origin is not
// zero is placed right, and applied as one rectangle.
import type { ToastPlacement } from '../store/toastSettings';

export const toastWindowWidth = 380;
/** Above the first card and below the last, and at both sides. */
export const toastWindowPadding = 8;
export const toastGap = 8;
/** From the work-area edge, horizontally and vertically alike. */
export const toastEdgeMargin = 20;

/** Physical pixels of the desktop. */
export interface PhysicalRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export type WorkArea = PhysicalRect;

/** Logical pixels. */
export interface LogicalSize {
  width: number;
  height: number;
}

export interface ToastFrame {
  cardCount: number;
  cardHeight: number;
  /**
   * With a compositor the window is the transparent padded column. Without one, transparent
   * pixels would show black, so the window shrinks to the cards themselves, where they stand.
   */
  composited: boolean;
}

/** The window's size in logical pixels. */
export function toastWindowSize({ cardCount, cardHeight, composited }: ToastFrame): LogicalSize {
  const cards = cardCount * cardHeight + Math.max(0, cardCount - 1) * toastGap;
  const inset = composited ? toastWindowPadding : 0;
  return {
    width: toastWindowWidth - 2 * toastWindowPadding + 2 * inset,
    height: cards + 2 * inset,
  };
}

export interface Placement {
  placement: ToastPlacement;
  /** Logical pixels; positive raises the window. Ignored at the top. */
  bottomOffset: number;
  scaleFactor: number;
  workArea: WorkArea;
}

/** The window's rectangle in physical pixels, whole numbers. */
export function toastWindowRect(frame: ToastFrame, where: Placement): PhysicalRect {
  const scale = Number.isFinite(where.scaleFactor) && where.scaleFactor > 0 ? where.scaleFactor : 1;
  const area = where.workArea;
  const size = toastWindowSize(frame);
  // The padded column is what stands at the edge margin; an opaque window is that column's
  // inside, so the cards land on the same pixels either way.
  const inset = frame.composited ? 0 : toastWindowPadding;
  const outer = { width: size.width + 2 * inset, height: size.height + 2 * inset };

  let left: number;
  if (where.placement.endsWith('left')) left = area.x + scale * toastEdgeMargin;
  else if (where.placement.endsWith('center'))
    left = area.x + (area.width - scale * outer.width) / 2;
  else left = area.x + area.width - scale * (outer.width + toastEdgeMargin);

  const top = where.placement.startsWith('top')
    ? area.y + scale * toastEdgeMargin
    : area.y + area.height - scale * (outer.height + toastEdgeMargin + where.bottomOffset);

  return {
    x: Math.round(left + scale * inset),
    y: Math.round(top + scale * inset),
    width: Math.round(scale * size.width),
    height: Math.round(scale * size.height),
  };
}
