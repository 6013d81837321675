// The priority badge's colours on a card; tones without a row use the neutral one.
import type { BadgeTone } from '../ui';

type CardBadgeTone = 'neutral' | 'primary' | 'accent' | 'warning' | 'danger';

export const toastBadgeBackgrounds: Record<CardBadgeTone, string> = {
  neutral: 'rgba(100, 116, 139, 0.18)',
  primary: 'rgba(0, 129, 167, 0.18)',
  accent: 'rgba(180, 83, 9, 0.18)',
  warning: 'rgba(180, 83, 9, 0.18)',
  danger: 'rgba(185, 10, 0, 0.18)',
};

// Palette tokens are RGB channels, so they are wrapped in rgb().
export const toastBadgeColors: Record<CardBadgeTone, string> = {
  neutral: 'rgb(var(--om-text-muted))',
  primary: 'rgb(var(--om-primary))',
  accent: 'rgb(var(--om-accent))',
  warning: 'rgb(var(--om-warning))',
  danger: 'rgb(var(--om-danger))',
};

export function toastBadgeStyle(tone: BadgeTone): { background: string; color: string } {
  const row: CardBadgeTone = tone in toastBadgeBackgrounds ? (tone as CardBadgeTone) : 'neutral';
  return { background: toastBadgeBackgrounds[row], color: toastBadgeColors[row] };
}
