// The notification sound model and the rule every reader of the stored value applies.
import { roundedInRange } from './numbers';

export const soundPresets = ['soft', 'chime', 'alert'] as const;
export type SoundPreset = (typeof soundPresets)[number];

export const soundModes = ['all', 'high-and-critical', 'critical-only'] as const;
export type SoundMode = (typeof soundModes)[number];

export interface NotificationSound {
  enabled: boolean;
  /** Percent, 0..100. */
  volume: number;
  mode: SoundMode;
  preset: SoundPreset;
}

export const defaultNotificationSound: NotificationSound = {
  enabled: false,
  volume: 45,
  mode: 'all',
  preset: 'chime',
};

export function isSoundPreset(value: unknown): value is SoundPreset {
  return typeof value === 'string' && (soundPresets as readonly string[]).includes(value);
}

export function isSoundMode(value: unknown): value is SoundMode {
  return typeof value === 'string' && (soundModes as readonly string[]).includes(value);
}

/** The stored value (possibly absent or hand-edited) made whole: a field of the wrong kind takes its default. */
export function normalizeNotificationSound(value: unknown): NotificationSound {
  const stored: Record<string, unknown> =
    typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
  const defaults = defaultNotificationSound;
  return {
    enabled: typeof stored.enabled === 'boolean' ? stored.enabled : defaults.enabled,
    volume: roundedInRange(stored.volume, 0, 100, defaults.volume),
    mode: isSoundMode(stored.mode) ? stored.mode : defaults.mode,
    preset: isSoundPreset(stored.preset) ? stored.preset : defaults.preset,
  };
}
