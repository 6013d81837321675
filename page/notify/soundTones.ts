// The two tones of each sound preset, in playing order.
import type { SoundPreset } from '../store/notificationSound';

export interface SoundTone {
  frequency: number;
  /** Milliseconds after the sound begins. */
  startMs: number;
  lengthMs: number;
  wave: 'sine' | 'square';
}

export const soundTones: Readonly<Record<SoundPreset, readonly SoundTone[]>> = {
  soft: [
    { frequency: 523.25, startMs: 0, lengthMs: 90, wave: 'sine' },
    { frequency: 659.25, startMs: 90, lengthMs: 120, wave: 'sine' },
  ],
  chime: [
    { frequency: 659.25, startMs: 0, lengthMs: 80, wave: 'sine' },
    { frequency: 880, startMs: 90, lengthMs: 140, wave: 'sine' },
  ],
  alert: [
    { frequency: 880, startMs: 0, lengthMs: 90, wave: 'square' },
    { frequency: 1174.66, startMs: 110, lengthMs: 160, wave: 'square' },
  ],
};

/** When the preset's last tone has ended, in milliseconds after the sound begins. */
export function soundLengthMs(preset: SoundPreset): number {
  return Math.max(...soundTones[preset].map((tone) => tone.startMs + tone.lengthMs));
}
