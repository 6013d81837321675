// The host's modal dialogs (a page's confirm), answered with the keyboard as a user would. They
// block the page that asked until they are answered, so start the action that opens one without
// awaiting it, answer, then await it.
import { execFileSync } from 'node:child_process';
import { waitFor } from './harness.mjs';

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

/** The program's dialog window, once it shows. */
export const waitForDialog = (app) =>
  waitFor(
    async () =>
      (await app.xWindow('Ombrix')).find((w) => w.props.includes('_NET_WM_WINDOW_TYPE_DIALOG')),
    { what: 'the confirmation dialog' },
  );

/** Waits for the program's dialog, then presses OK (`accept`) or Cancel. */
export async function answerDialog(app, { accept = true } = {}) {
  const dialog = await waitForDialog(app);
  xdotool('windowactivate', '--sync', dialog.id);
  xdotool('key', accept ? 'Return' : 'Escape');
}
