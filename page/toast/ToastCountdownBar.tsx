import { useEffect, useState } from 'react';

export interface ToastCountdownBarProps {
  /** Changes restart the bar, as a new card would. */
  cardId: number;
  /** Left of the whole time, 0..1. */
  progress: number;
  remainingMs: number;
  paused: boolean;
}

/**
 * Shows the current fraction at once, then one frame later drains to 0 over the time left, so
 * it ends with the card's timer; while paused it stands still at the fraction.
 */
export function ToastCountdownBar({
  cardId,
  progress,
  remainingMs,
  paused,
}: ToastCountdownBarProps) {
  const [running, setRunning] = useState(false);

  useEffect(() => {
    setRunning(false);
    if (paused) return;
    const frame = requestAnimationFrame(() => setRunning(true));
    return () => cancelAnimationFrame(frame);
  }, [cardId, paused, progress]);

  const draining = running && !paused;
  return (
    <div
      data-testid="toast-countdown"
      className="toast-countdown-bar absolute bottom-0 left-0 h-1 w-full origin-left bg-om-primary"
      style={{
        transform: `scaleX(${draining ? 0 : progress})`,
        transition: draining ? `transform ${Math.max(0, remainingMs)}ms linear` : 'none',
      }}
    />
  );
}
