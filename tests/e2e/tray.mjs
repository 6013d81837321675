// The desktop panel for the scenarios: a fake StatusNotifierWatcher on the session bus, and the
// program's tray icon as the panel sees it.
import { execFileSync, spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { waitFor } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const python = '/usr/bin/python3';

/** Runs one query of tray-item.py. */
export function panel(...args) {
  return JSON.parse(
    execFileSync(python, [join(here, 'tray-item.py'), ...args], { encoding: 'utf8' }),
  );
}

function watcherOwned() {
  try {
    const out = execFileSync(
      'dbus-send',
      [
        '--session',
        '--print-reply',
        '--dest=org.freedesktop.DBus',
        '/org/freedesktop/DBus',
        'org.freedesktop.DBus.NameHasOwner',
        'string:org.kde.StatusNotifierWatcher',
      ],
      { encoding: 'utf8' },
    );
    return out.includes('boolean true');
  } catch {
    return false;
  }
}

/** Starts the panel's watcher; resolves once it owns its name. */
export async function startTrayWatcher() {
  const proc = spawn(
    python,
    ['-m', 'dbusmock', '--template', join(here, '../fakes/status_notifier_watcher.py')],
    { stdio: 'ignore' },
  );
  await waitFor(watcherOwned, { timeout: 15000, what: 'the StatusNotifierWatcher' });
  return {
    async stop() {
      proc.kill('SIGTERM');
      await waitFor(() => !watcherOwned(), { what: 'the StatusNotifierWatcher to leave' });
    },
  };
}

/** The bus name of the program's tray icon, once it registered with the watcher. */
export function trayItem() {
  return waitFor(() => panel('items')[0], { what: 'the tray icon to register' });
}
