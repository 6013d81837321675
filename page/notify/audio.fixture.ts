// Test doubles for the sound player: a recording audio context and hand-driven timers.
import type { Timers } from '../client';
import type { SoundContext, SoundGain, SoundNode, SoundOscillator } from './audioContext';

export type ParamCall = [kind: 'set' | 'ramp', value: number, time: number];

function recordingParam(calls: ParamCall[]) {
  return {
    setValueAtTime: (value: number, time: number) => calls.push(['set', value, time]),
    exponentialRampToValueAtTime: (value: number, time: number) =>
      calls.push(['ramp', value, time]),
  };
}

export interface FakeOscillator extends SoundOscillator {
  frequencyCalls: ParamCall[];
  started: number | null;
  stopped: number | null;
  connectedTo: SoundNode | null;
}

export interface FakeGain extends SoundGain {
  gainCalls: ParamCall[];
  connectedTo: SoundNode | null;
}

export class FakeAudioContext implements SoundContext {
  state: string;
  readonly currentTime = 2;
  readonly destination: SoundNode = { connect: () => undefined };
  readonly oscillators: FakeOscillator[] = [];
  readonly gains: FakeGain[] = [];
  closeCalls = 0;
  closeFailure: unknown = null;
  failOnOscillator = false;
  private settleResume: { resolve: () => void; reject: (error: unknown) => void } | null = null;

  constructor(initialState: 'running' | 'suspended') {
    this.state = initialState;
  }

  /** A suspended context's resume waits for `resolveResume` or `rejectResume`. */
  resume(): Promise<void> {
    return new Promise((resolve, reject) => {
      this.settleResume = {
        resolve: () => {
          if (this.state !== 'closed') this.state = 'running';
          resolve();
        },
        reject,
      };
    });
  }

  resolveResume(): void {
    this.settleResume?.resolve();
  }

  rejectResume(error: unknown): void {
    this.settleResume?.reject(error);
  }

  close(): Promise<void> {
    this.closeCalls += 1;
    if (this.closeFailure !== null) return Promise.reject(this.closeFailure);
    this.state = 'closed';
    return Promise.resolve();
  }

  createOscillator(): SoundOscillator {
    if (this.failOnOscillator) throw new Error('no oscillator');
    const frequencyCalls: ParamCall[] = [];
    const oscillator: FakeOscillator = {
      type: 'sine',
      frequency: recordingParam(frequencyCalls),
      frequencyCalls,
      started: null,
      stopped: null,
      connectedTo: null,
      start: (when) => (oscillator.started = when),
      stop: (when) => (oscillator.stopped = when),
      connect: (node) => (oscillator.connectedTo = node),
    };
    this.oscillators.push(oscillator);
    return oscillator;
  }

  createGain(): SoundGain {
    const gainCalls: ParamCall[] = [];
    const gain: FakeGain = {
      gain: recordingParam(gainCalls),
      gainCalls,
      connectedTo: null,
      connect: (node) => (gain.connectedTo = node),
    };
    this.gains.push(gain);
    return gain;
  }
}

export interface ManualTimers extends Timers {
  advance(ms: number): void;
  pending(): number;
}

export function manualTimers(): ManualTimers {
  let now = 0;
  let nextId = 1;
  const due = new Map<number, { at: number; run: () => void }>();
  return {
    setTimeout(run, ms) {
      const id = nextId++;
      due.set(id, { at: now + ms, run });
      return id;
    },
    clearTimeout(handle) {
      due.delete(handle as number);
    },
    advance(ms) {
      const target = now + ms;
      for (;;) {
        const next = [...due.entries()]
          .filter(([, timer]) => timer.at <= target)
          .sort((a, b) => a[1].at - b[1].at)[0];
        if (!next) break;
        due.delete(next[0]);
        now = next[1].at;
        next[1].run();
      }
      now = target;
    },
    pending: () => due.size,
  };
}
