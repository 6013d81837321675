import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchApp, makeDirs, sleep, writeConfig } from '../harness.mjs';
import { click, tab } from '../page-actions.mjs';
import { audibleMs, startPulseSink } from '../pulse-sink.mjs';

// Where each preset's last tone ends.
const presets = [
  { preset: 'soft', endsMs: 210 },
  { preset: 'chime', endsMs: 230 },
  { preset: 'alert', endsMs: 270 },
];
// The tones fade to a gain of 0.0001 (-80 dBFS); below that is the null sink's silence.
const silenceDb = -85;
// A start under load may lose a few milliseconds of the first tone.
const toleranceMs = 20;
// Under heavy load the audio output can drop the first tone's start outright; a preset of the
// wrong length is wrong on every try.
const tries = 3;

/** "Test sound", then the time for its tones and the sink's latency. */
async function playTestSound(page) {
  await click(page, 'Test sound');
  await sleep(1000);
}

describe('the notification sound through a PulseAudio null sink', () => {
  let pulse;
  let app;
  let main;
  before(async () => {
    const dirs = makeDirs();
    pulse = await startPulseSink(join(dirs.root, 'pulse'));
    writeConfig(dirs, {
      notificationSound: { enabled: true, volume: 100, mode: 'all', preset: 'chime' },
    });
    app = await launchApp({ dirs, env: { PULSE_SERVER: pulse.server } });
    main = await app.page('main');
    await tab(main, 'Alerts');
    // The first sound also opens the audio device.
    await playTestSound(main);
  });
  after(async () => {
    await app?.close();
    await pulse?.stop();
  });

  for (const { preset, endsMs } of presets)
    it(`plays "${preset}" for as long as its tones last`, async () => {
      await main.evaluate(() => {
        const label = [...document.querySelectorAll('label')].find((l) =>
          l.textContent.trim().startsWith('Sound'),
        );
        label.querySelector('select').id = 'e2e-sound-preset';
      });
      await main.select('#e2e-sound-preset', preset);
      const heard = [];
      while (heard.length < tries) {
        const recording = pulse.record();
        await sleep(300);
        await playTestSound(main);
        heard.push(audibleMs(await recording.stop(), silenceDb));
        if (Math.abs(heard.at(-1) - endsMs) <= toleranceMs) return;
      }
      assert.fail(`${preset}: ${heard.map((ms) => ms.toFixed(1)).join(', ')} ms of sound`);
    });
});
