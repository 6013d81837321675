import { FakeAudioContext, manualTimers, type ManualTimers } from './audio.fixture';
import { resumeTimeoutMs, shouldPlaySound, SoundPlayer } from './soundPlayer';

const on = { enabled: true, volume: 45, mode: 'all', preset: 'chime' } as const;

let warn: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => warn.mockRestore());

function rig(
  initialState: 'running' | 'suspended' = 'running',
  prepare: (context: FakeAudioContext) => void = () => undefined,
) {
  const timers: ManualTimers = manualTimers();
  const contexts: FakeAudioContext[] = [];
  const player = new SoundPlayer({
    timers,
    createAudioContext: () => {
      const context = new FakeAudioContext(initialState);
      prepare(context);
      contexts.push(context);
      return context;
    },
  });
  return { player, timers, contexts };
}

const openContexts = (contexts: FakeAudioContext[]) =>
  contexts.filter((context) => context.state !== 'closed');

describe('shouldPlaySound', () => {
  const modes = ['all', 'high-and-critical', 'critical-only'] as const;
  // Priorities 3, 7, 8, 9 and NaN; NaN counts as critical.
  const plays: Record<(typeof modes)[number], boolean[]> = {
    all: [true, true, true, true, true],
    'high-and-critical': [false, false, true, true, true],
    'critical-only': [false, false, false, true, true],
  };
  const cases = modes.flatMap((mode) =>
    [3, 7, 8, 9, NaN].map((priority, i) => [mode, priority, plays[mode][i]] as const),
  );

  it.each(cases)('mode %s, priority %s: %s', (mode, priority, expected) => {
    expect(shouldPlaySound({ ...on, mode }, priority)).toBe(expected);
  });
});

describe('SoundPlayer', () => {
  // From the preset table: [frequency, start ms, length ms] per tone.
  const presets = [
    {
      preset: 'soft',
      wave: 'sine',
      tones: [
        [523.25, 0, 90],
        [659.25, 90, 120],
      ],
      closeAtMs: 290,
    },
    {
      preset: 'chime',
      wave: 'sine',
      tones: [
        [659.25, 0, 80],
        [880, 90, 140],
      ],
      closeAtMs: 310,
    },
    {
      preset: 'alert',
      wave: 'square',
      tones: [
        [880, 0, 90],
        [1174.66, 110, 160],
      ],
      closeAtMs: 350,
    },
  ] as const;
  const cases = presets.flatMap((preset) => [
    { ...preset, volume: 45, peak: 0.081 },
    { ...preset, volume: 150, peak: 0.18 },
  ]);

  it.each(cases)(
    '$preset ($wave) at volume $volume: tones, ramps and the close after the last tone',
    async ({ preset, wave, tones, closeAtMs, volume, peak }) => {
      const { player, timers, contexts } = rig();
      await player.play({ ...on, preset, volume }, 5);

      const [context] = contexts;
      const t0 = context.currentTime;
      expect(context.oscillators).toHaveLength(2);
      tones.forEach(([frequency, startMs, lengthMs], i) => {
        const s = t0 + startMs / 1000;
        const e = s + lengthMs / 1000;
        const oscillator = context.oscillators[i];
        const gain = context.gains[i];
        expect(oscillator.type).toBe(wave);
        expect(oscillator.frequencyCalls).toEqual([['set', frequency, s]]);
        expect(gain.gainCalls).toHaveLength(3);
        const [[k0, v0, t0s], [k1, v1, t1], [k2, v2, t2]] = gain.gainCalls;
        expect([k0, v0, t0s]).toEqual(['set', 0.0001, s]);
        expect([k1, t1]).toEqual(['ramp', s + 0.015]);
        expect(v1).toBeCloseTo(peak, 10);
        expect([k2, v2]).toEqual(['ramp', 0.0001]);
        expect(t2).toBeCloseTo(e, 10);
        expect(oscillator.started).toBe(s);
        expect(oscillator.stopped).toBeCloseTo(e + 0.02, 10);
        expect(oscillator.connectedTo).toBe(gain);
        expect(gain.connectedTo).toBe(context.destination);
      });

      timers.advance(closeAtMs - 1);
      expect(context.state).toBe('running');
      timers.advance(1);
      expect(context.state).toBe('closed');
      expect(timers.pending()).toBe(0);
    },
  );

  it.each([
    ['disabled', { ...on, enabled: false }],
    ['volume 0', { ...on, volume: 0 }],
    ['no record (defaults: disabled)', undefined],
  ])('creates no audio context when %s', async (_name, sound) => {
    const { player, contexts } = rig();
    await player.play(sound, 10);
    expect(contexts).toHaveLength(0);
  });

  it('stays silent without a log line where there is no audio facility', async () => {
    const player = new SoundPlayer({ createAudioContext: null, timers: manualTimers() });
    await expect(player.play(on, 10)).resolves.toBeUndefined();
    expect(warn).not.toHaveBeenCalled();
  });

  it('cuts off a sound still playing when the next one starts', async () => {
    const { player, timers, contexts } = rig();
    await player.play(on, 5);
    timers.advance(100);
    await player.play(on, 5);

    expect(contexts[0].state).toBe('closed');
    expect(openContexts(contexts)).toEqual([contexts[1]]);
    timers.advance(309);
    expect(contexts[1].state).toBe('running');
    timers.advance(1);
    expect(contexts[1].state).toBe('closed');
    expect(contexts[0].closeCalls).toBe(1);
  });

  it.each([
    ['resumes', (context: FakeAudioContext) => context.resolveResume()],
    ['rejects', (context: FakeAudioContext) => context.rejectResume(new Error('closed'))],
  ])(
    'two calls back to back while the first resume %s: one open context, and it plays',
    async (_name, settleFirst) => {
      const { player, contexts } = rig('suspended');
      const first = player.play(on, 5);
      const second = player.play(on, 5);
      settleFirst(contexts[0]);
      contexts[1].resolveResume();
      await Promise.all([first, second]);

      expect(contexts[0].oscillators).toHaveLength(0);
      expect(openContexts(contexts)).toEqual([contexts[1]]);
      expect(contexts[1].oscillators).toHaveLength(2);
    },
  );

  it('the first call failing after the second resumed leaves the second playing', async () => {
    const { player, contexts } = rig('suspended');
    const first = player.play(on, 5);
    const second = player.play(on, 5);
    contexts[1].resolveResume();
    await second;
    contexts[0].rejectResume(new Error('closed'));
    await first;

    expect(openContexts(contexts)).toEqual([contexts[1]]);
    expect(contexts[1].oscillators).toHaveLength(2);
  });

  it('gives up a context that does not resume in time, then plays the next sound', async () => {
    const { player, timers, contexts } = rig('suspended');
    const stuck = player.play(on, 5);
    timers.advance(resumeTimeoutMs);
    await stuck;

    expect(contexts[0].state).toBe('closed');
    expect(contexts[0].oscillators).toHaveLength(0);
    expect(warn).toHaveBeenCalledWith('[sound]', 'notification sound failed:', expect.any(Error));

    const next = player.play(on, 5);
    contexts[1].resolveResume();
    await next;
    expect(contexts[1].oscillators).toHaveLength(2);
  });

  it.each([
    [
      'creating',
      () => {
        throw new Error('no device');
      },
    ],
    [
      'scheduling',
      (context: FakeAudioContext) => {
        context.failOnOscillator = true;
      },
    ],
  ])(
    'a failure while %s is logged, leaves no open context and does not fail',
    async (_n, prepare) => {
      const { player, contexts } = rig('running', prepare);
      await expect(player.play(on, 5)).resolves.toBeUndefined();
      expect(warn).toHaveBeenCalledWith('[sound]', 'notification sound failed:', expect.any(Error));
      expect(openContexts(contexts)).toEqual([]);
    },
  );

  it('logs a failing close and forgets the context all the same', async () => {
    const { player, timers, contexts } = rig();
    await player.play(on, 5);
    contexts[0].closeFailure = new Error('busy');
    timers.advance(310);
    await Promise.resolve();

    expect(warn).toHaveBeenCalledWith(
      '[sound]',
      'audio context close failed:',
      contexts[0].closeFailure,
    );
    await player.play(on, 5);
    expect(contexts[0].closeCalls).toBe(1);
  });
});
