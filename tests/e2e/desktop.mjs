// The X11 desktop of a scenario's session, as a person would look at it: the work area the
// window manager announces, where windows stand, which one has the focus, what the screen shows.
import { execFileSync, spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { binary, sleep, waitFor } from './harness.mjs';

const run = (command, ...args) => execFileSync(command, args, { encoding: 'utf8' }).trim();

/** Announces the same work area for every virtual desktop, as a panel's strut would. */
export function setWorkArea({ x, y, width, height }) {
  const desktops = Number(
    /= (\d+)/.exec(run('xprop', '-root', '_NET_NUMBER_OF_DESKTOPS'))?.[1] ?? 1,
  );
  const values = Array.from({ length: desktops }, () => [x, y, width, height]).flat();
  run('xprop', '-root', '-f', '_NET_WORKAREA', '32c', '-set', '_NET_WORKAREA', values.join(','));
}

/** Where a window stands on the screen, from xwininfo. */
export function xGeometry(id) {
  const info = run('xwininfo', '-id', id);
  const field = (name) => /: +(.+)$/m.exec(info.split('\n').find((l) => l.includes(name)))[1];
  return {
    x: Number(field('Absolute upper-left X')),
    y: Number(field('Absolute upper-left Y')),
    width: Number(field('Width')),
    height: Number(field('Height')),
    depth: Number(field('Depth')),
    mapped: field('Map State') === 'IsViewable',
  };
}

/** The focused window's id in the decimal form xdotool prints. */
export const activeWindow = () => run('xdotool', 'getactivewindow');

export const activate = (id) => run('xdotool', 'windowactivate', '--sync', id);

/**
 * Another program's window, solid magenta, that holds the focus: pop-ups must leave it there,
 * and where the toast window is see-through this colour shows.
 */
export async function startFocusHolder(geometry) {
  const title = 'Focus holder';
  const proc = spawn(
    'xmessage',
    ['-geometry', geometry, '-bg', '#ff00ff', '-title', title, title],
    {
      stdio: 'ignore',
    },
  );
  const id = await waitFor(
    () => {
      try {
        return run('xdotool', 'search', '--pid', String(proc.pid), '--name', `^${title}$`).split(
          '\n',
        )[0];
      } catch {
        return null; // nothing yet
      }
    },
    { what: 'the focus holder window' },
  );
  activate(id);
  await waitFor(() => activeWindow() === id, { what: 'the focus on the holder' });
  return { id, stop: () => proc.kill() };
}

/** A compositing manager; the program looks for one when it makes its windows. */
export async function startCompositor() {
  const proc = spawn('xcompmgr', [], { stdio: 'ignore' });
  await waitFor(compositorRunning, { what: 'the compositor' });
  return {
    async stop() {
      proc.kill();
      await waitFor(() => !compositorRunning(), { what: 'the compositor gone' });
    },
  };
}

// The compositor owns its selection through a window it names after itself.
const compositorRunning = () => run('xwininfo', '-root', '-tree').includes('"xcompmgr"');

const screenProbe = join(dirname(binary), 'src', 'screen_probe');

/**
 * Saves a rectangle of the screen as a PNG and answers the colours ("#rrggbb") at the points,
 * given relative to the rectangle.
 */
export async function grabScreen(rect, points, png) {
  await sleep(300); // the last frame on the screen
  const request = { rect: [rect.x, rect.y, rect.width, rect.height], points, png };
  return JSON.parse(run(screenProbe, JSON.stringify(request)));
}

/** The red, green and blue of a colour as `grabScreen` answers it. */
export const channels = (hex) => hex.match(/[0-9a-f]{2}/g).map((h) => parseInt(h, 16));

/** The mean of a colour's channels: below 0x60 reads as a dark surface. */
export const brightness = (hex) => channels(hex).reduce((sum, c) => sum + c, 0) / 3;
