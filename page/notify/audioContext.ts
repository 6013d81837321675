// The part of the web view's audio interface that the sound player uses; tests give a fake.

export interface SoundParam {
  setValueAtTime(value: number, time: number): unknown;
  exponentialRampToValueAtTime(value: number, time: number): unknown;
}

export interface SoundNode {
  connect(destination: SoundNode): unknown;
}

export interface SoundOscillator extends SoundNode {
  type: OscillatorType;
  readonly frequency: SoundParam;
  start(when: number): void;
  stop(when: number): void;
}

export interface SoundGain extends SoundNode {
  readonly gain: SoundParam;
}

export interface SoundContext {
  /** "suspended", "running" or "closed". */
  readonly state: string;
  /** Seconds on the context's own clock. */
  readonly currentTime: number;
  readonly destination: SoundNode;
  resume(): Promise<void>;
  close(): Promise<void>;
  createOscillator(): SoundOscillator;
  createGain(): SoundGain;
}

export type SoundContextFactory = () => SoundContext;

/** The web view's audio facility, or null where it has none. */
export function webAudioFactory(): SoundContextFactory | null {
  return typeof AudioContext === 'function' ? () => new AudioContext() : null;
}
