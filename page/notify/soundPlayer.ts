// The short synthesised signal of a notification. One audio context at a time: the newest sound
// cuts off the one before it, and each context is closed shortly after its last tone.
import type { Timers } from '../client';
import { priorityBucket } from '../content/priority';
import { logWarn } from '../shared/log';
import { normalizeNotificationSound, type NotificationSound } from '../store/notificationSound';
import { webAudioFactory, type SoundContext, type SoundContextFactory } from './audioContext';
import { soundLengthMs, soundTones } from './soundTones';

const silentGain = 0.0001;
const fullVolumeGain = 0.18;
const riseSeconds = 0.015;
const oscillatorTailSeconds = 0.02;
const closeAfterLastToneMs = 80;
/** A context that has not resumed by then is given up: a hidden page may never get audio. */
export const resumeTimeoutMs = 1000;

export interface SoundPlayerDeps {
  /** Null where the web view has no audio facility. */
  createAudioContext?: SoundContextFactory | null;
  timers?: Timers;
}

const pageTimers: Timers = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export function shouldPlaySound(sound: unknown, priority: number): boolean {
  const { enabled, volume, mode } = normalizeNotificationSound(sound);
  if (!enabled || volume <= 0) return false;
  const bucket = priorityBucket(priority);
  switch (mode) {
    case 'critical-only':
      return bucket === 'critical';
    case 'high-and-critical':
      return bucket === 'high' || bucket === 'critical';
    case 'all':
      return true;
  }
}

function closeContext(context: SoundContext, onError: (error: unknown) => void): void {
  if (context.state === 'closed') return;
  try {
    context.close().catch(onError);
  } catch (error) {
    onError(error);
  }
}

const logCloseFailure = (error: unknown) => logWarn('sound', 'audio context close failed:', error);
const ignoreCloseFailure = () => undefined;

function schedule(context: SoundContext, sound: NotificationSound): void {
  const t0 = context.currentTime;
  const peak = Math.max(silentGain, (sound.volume / 100) * fullVolumeGain);
  for (const tone of soundTones[sound.preset]) {
    const start = t0 + tone.startMs / 1000;
    const end = start + tone.lengthMs / 1000;
    const oscillator = context.createOscillator();
    oscillator.type = tone.wave;
    oscillator.frequency.setValueAtTime(tone.frequency, start);
    const gain = context.createGain();
    gain.gain.setValueAtTime(silentGain, start);
    gain.gain.exponentialRampToValueAtTime(peak, start + riseSeconds);
    gain.gain.exponentialRampToValueAtTime(silentGain, end);
    oscillator.connect(gain);
    gain.connect(context.destination);
    oscillator.start(start);
    oscillator.stop(end + oscillatorTailSeconds);
  }
}

export class SoundPlayer {
  private readonly createAudioContext: SoundContextFactory | null;
  private readonly timers: Timers;
  private active: SoundContext | null = null;
  private closeTimer: unknown = null;

  constructor(deps: SoundPlayerDeps = {}) {
    this.createAudioContext =
      deps.createAudioContext === undefined ? webAudioFactory() : deps.createAudioContext;
    this.timers = deps.timers ?? pageTimers;
  }

  /** Completes once the tones are scheduled; never fails (failures are logged). */
  async play(stored: unknown, priority: number): Promise<void> {
    if (!shouldPlaySound(stored, priority)) return;
    const sound = normalizeNotificationSound(stored);
    if (this.createAudioContext === null) return;
    this.stopActive();
    let context: SoundContext | null = null;
    try {
      context = this.createAudioContext();
      this.active = context;
      if (context.state === 'suspended') await this.resume(context);
      if (this.active !== context) {
        closeContext(context, ignoreCloseFailure);
        return;
      }
      schedule(context, sound);
      const scheduled = context;
      this.closeTimer = this.timers.setTimeout(
        () => this.finish(scheduled),
        soundLengthMs(sound.preset) + closeAfterLastToneMs,
      );
    } catch (error) {
      logWarn('sound', 'notification sound failed:', error);
      // Only this call's own context: a newer sound may already be playing.
      if (context !== null) this.release(context);
    }
  }

  private resume(context: SoundContext): Promise<void> {
    return new Promise((resolve, reject) => {
      const timer = this.timers.setTimeout(
        () => reject(new Error(`audio context did not resume within ${resumeTimeoutMs} ms`)),
        resumeTimeoutMs,
      );
      const settle = (outcome: () => void) => {
        this.timers.clearTimeout(timer);
        outcome();
      };
      try {
        context.resume().then(
          () => settle(resolve),
          (error: unknown) => settle(() => reject(error)),
        );
      } catch (error) {
        settle(() => reject(error));
      }
    });
  }

  private stopActive(): void {
    if (this.closeTimer !== null) {
      this.timers.clearTimeout(this.closeTimer);
      this.closeTimer = null;
    }
    const previous = this.active;
    this.active = null;
    if (previous !== null) closeContext(previous, logCloseFailure);
  }

  private release(context: SoundContext): void {
    if (this.active === context) this.stopActive();
    else closeContext(context, logCloseFailure);
  }

  private finish(context: SoundContext): void {
    this.closeTimer = null;
    if (this.active === context) this.active = null;
    closeContext(context, logCloseFailure);
  }
}

const pageSoundPlayer = new SoundPlayer();

/** Plays the signal of a notification of this priority if the sound settings let it through. */
export function playNotificationSound(sound: unknown, priority: number): Promise<void> {
  return pageSoundPlayer.play(sound, priority);
}
