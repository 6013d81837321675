// The desktop's notification daemon for a scenario: a python3-dbusmock stand-in on the session
// bus that records every Notify call with the time it arrived.
//
//   const daemon = await startNotificationDaemon();
//   const [call] = await daemon.waitForCalls(1);   // { at, appName, appIcon, summary, body, hints }
//   await daemon.stop();
import { execFile, spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { waitFor } from './harness.mjs';

const template = join(
  dirname(fileURLToPath(import.meta.url)),
  'notifications/notification_daemon.py',
);
const run = promisify(execFile);

async function daemonAnswers() {
  try {
    await run('gdbus', [
      'call',
      '--session',
      '--dest',
      'org.freedesktop.Notifications',
      '--object-path',
      '/org/freedesktop/Notifications',
      '--method',
      'org.freedesktop.Notifications.GetServerInformation',
    ]);
    return true;
  } catch {
    return false;
  }
}

export async function startNotificationDaemon({ capabilities = 'body' } = {}) {
  // Debian's dbusmock belongs to the system's Python, which may not be the first on PATH.
  const proc = spawn(
    '/usr/bin/python3',
    [
      '-m',
      'dbusmock',
      '--session',
      '-l',
      '/dev/null',
      '-t',
      template,
      '-p',
      JSON.stringify({ capabilities }),
    ],
    { stdio: ['ignore', 'pipe', 'inherit'] },
  );
  const calls = [];
  createInterface({ input: proc.stdout }).on('line', (line) => {
    if (line.startsWith('{')) calls.push(JSON.parse(line));
  });
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  await waitFor(daemonAnswers, { what: 'the mock notification daemon' });
  return {
    /** Every Notify call so far, oldest first. */
    calls,
    /** Resolves with the calls once there are at least `count`. */
    async waitForCalls(count, { timeout = 10000 } = {}) {
      await waitFor(() => calls.length >= count, {
        timeout,
        interval: 5,
        what: `${count} Notify calls (have ${calls.length})`,
      });
      return calls.slice();
    },
    async stop() {
      proc.kill('SIGTERM');
      await exited;
    },
  };
}
