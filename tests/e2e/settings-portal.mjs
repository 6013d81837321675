// The desktop portal's colour scheme for a scenario: a python3-dbusmock stand-in on the session
// bus, started before the program so that its theme watcher finds it.
//
//   const portal = await startSettingsPortal(colorScheme.light);
//   await portal.setColorScheme(colorScheme.dark);
//   await portal.stop();
import { execFile, spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { waitFor } from './harness.mjs';

const template = join(dirname(fileURLToPath(import.meta.url)), 'portal/settings_portal.py');
const busName = 'org.freedesktop.portal.Desktop';
const objectPath = '/org/freedesktop/portal/desktop';
const run = promisify(execFile);

export const colorScheme = { none: 0, dark: 1, light: 2 };

const gdbus = (method, ...args) =>
  run('gdbus', [
    'call',
    '--session',
    '--dest',
    busName,
    '--object-path',
    objectPath,
    '--method',
    method,
    ...args,
  ]);

async function portalAnswers() {
  try {
    await gdbus(
      'org.freedesktop.portal.Settings.Read',
      'org.freedesktop.appearance',
      'color-scheme',
    );
    return true;
  } catch {
    return false;
  }
}

export async function startSettingsPortal(scheme = colorScheme.none) {
  // Debian's dbusmock belongs to the system's Python, which may not be the first on PATH.
  const proc = spawn(
    '/usr/bin/python3',
    [
      '-m',
      'dbusmock',
      '--session',
      '-t',
      template,
      '-p',
      JSON.stringify({ 'color-scheme': scheme }),
    ],
    { stdio: 'ignore' },
  );
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  await waitFor(portalAnswers, { what: 'the mock settings portal' });
  return {
    async setColorScheme(next) {
      await gdbus('org.freedesktop.DBus.Mock.SetColorScheme', String(next));
    },
    async stop() {
      proc.kill('SIGTERM');
      await exited;
    },
  };
}
