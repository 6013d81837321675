// A PulseAudio server of the scenario's own with one null sink, so what the program plays can be
// recorded from the sink's monitor and measured with sox.
//
//   const pulse = await startPulseSink(dir);
//   launchApp({ env: { PULSE_SERVER: pulse.server } });
//   const recording = pulse.record();  ...play...  const file = await recording.stop();
//   const ms = audibleMs(file);
import { execFileSync, spawn } from 'node:child_process';
import { createWriteStream, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { waitFor } from './harness.mjs';

const rate = 48000;
const sink = 'ombrix_rec';
const rawFormat = ['-t', 'raw', '-r', String(rate), '-e', 'signed', '-b', '16', '-c', '1'];

export async function startPulseSink(dir) {
  mkdirSync(dir, { recursive: true });
  const socket = join(dir, 'native');
  const server = `unix:${socket}`;
  const proc = spawn(
    'pulseaudio',
    [
      '-n',
      '--daemonize=no',
      '--exit-idle-time=-1',
      '--use-pid-file=no',
      '-L',
      `module-native-protocol-unix socket=${socket} auth-anonymous=1`,
      '-L',
      `module-null-sink sink_name=${sink} rate=${rate} channels=1`,
    ],
    { stdio: 'ignore', env: { ...process.env, PULSE_RUNTIME_PATH: dir } },
  );
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  const env = { ...process.env, PULSE_SERVER: server };
  await waitFor(
    () => {
      try {
        return execFileSync('pactl', ['list', 'short', 'sinks'], {
          env,
          encoding: 'utf8',
          stdio: ['ignore', 'pipe', 'ignore'],
        }).includes(sink);
      } catch {
        return false;
      }
    },
    { what: 'the PulseAudio null sink' },
  );
  let recordings = 0;
  return {
    server,
    /** Records the sink's monitor until `stop()`, which resolves with the raw file. */
    record() {
      const file = join(dir, `recording-${(recordings += 1)}.raw`);
      const out = createWriteStream(file);
      const parec = spawn(
        'parec',
        [
          '-d',
          `${sink}.monitor`,
          '--raw',
          '--format=s16le',
          `--rate=${rate}`,
          '--channels=1',
          '--latency-msec=10',
        ],
        { stdio: ['ignore', 'pipe', 'ignore'], env },
      );
      parec.stdout.pipe(out);
      const done = new Promise((resolve) => out.on('close', resolve));
      return {
        async stop() {
          parec.kill('SIGINT');
          await done;
          return file;
        },
      };
    },
    async stop() {
      proc.kill('SIGTERM');
      await exited;
    },
  };
}

/** How long the recording is above `thresholdDb` (dBFS), from its first to its last such sample, by sox. */
export function audibleMs(file, thresholdDb) {
  const trimmed = file.replace(/\.raw$/, '.wav');
  const edge = ['silence', '1', '0', `${thresholdDb}d`];
  execFileSync('sox', [...rawFormat, file, trimmed, ...edge, 'reverse', ...edge, 'reverse']);
  return Number(execFileSync('soxi', ['-D', trimmed], { encoding: 'utf8' })) * 1000;
}
