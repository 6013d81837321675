// The yardsticks of the program's live road: a bare Qt program that opens the same stream and
// ends, and a bare QtWebEngine program whose page opens it and lists the messages, both built
// beside the program (bench/).
import { spawn } from 'node:child_process';
import { basename, dirname, join } from 'node:path';
import { preciseNow } from '../tests/e2e/fake-gotify.mjs';
import { programEnv, sleep, waitFor } from '../tests/e2e/harness.mjs';

const benchBuild = join(dirname(process.env.OMBRIX_BIN ?? 'build/ombrix'), 'bench');

/** Launch of the bare Qt program to its stream's opening at `gotify`, in ms. */
export function bareQtLaunchToStream(gotify) {
  const opened = gotify.streamsOpened();
  const spawnedAt = preciseNow();
  const url = `${gotify.url.replace(/^http/, 'ws')}/stream`;
  return new Promise((resolve, reject) => {
    const proc = spawn(join(benchBuild, 'bare_stream'), [url, gotify.token], { stdio: 'ignore' });
    proc.on('error', reject);
    proc.on('exit', (code) =>
      code === 0 && gotify.streamsOpened() > opened
        ? resolve(gotify.streamOpenTimes[opened] - spawnedAt)
        : reject(new Error(`bare_stream ended with ${code}`)),
    );
  });
}

/**
 * Starts `binary` with `args` in `dirs` (see makeDirs), with no DevTools port, against `gotify`;
 * resolves once a new stream is open there, with its process, the launch to that opening in ms,
 * and `close()`.
 */
export async function startToStream(binary, args, gotify, dirs) {
  const opened = gotify.streamsOpened();
  const spawnedAt = preciseNow();
  const proc = spawn(binary, args, { env: programEnv(dirs), stdio: 'ignore' });
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  await waitFor(() => gotify.streamsOpened() > opened || proc.exitCode !== null, {
    timeout: 30000,
    what: `the stream of ${basename(binary)}`,
  });
  if (proc.exitCode !== null) throw new Error(`${basename(binary)} ended with ${proc.exitCode}`);
  return {
    proc,
    toStreamMs: gotify.streamOpenTimes[opened] - spawnedAt,
    async close() {
      proc.kill('SIGTERM');
      // One that does not end in time is killed: a hang never stalls the run.
      const ended = await Promise.race([exited.then(() => true), sleep(5000).then(() => false)]);
      if (!ended) proc.kill('SIGKILL');
      await exited;
    },
  };
}

/** The bare QtWebEngine program, as startToStream starts it. */
export const startBareWebEngine = (gotify, dirs) =>
  startToStream(join(benchBuild, 'bare_webengine'), [gotify.url, gotify.token], gotify, dirs);
