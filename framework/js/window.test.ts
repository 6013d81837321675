import { installFakeHost, type FakeHost } from './testing';
import { windowHandle } from './window';

let host: FakeHost;

beforeEach(() => {
  host = installFakeHost('main');
  host.handle('event|listen', () => null);
});

afterEach(() => {
  host.uninstall();
});

it('hears the focus changes of its own window only', async () => {
  const own: boolean[] = [];
  const toast: boolean[] = [];
  await windowHandle().onFocusChanged((focused) => own.push(focused));
  await windowHandle('toast').onFocusChanged((focused) => toast.push(focused));
  host.fire('window:focus-changed', { label: 'main', focused: false });
  host.fire('window:focus-changed', { label: 'toast', focused: true });
  host.fire('window:focus-changed', { label: 'main', focused: true });
  expect(own).toEqual([false, true]);
  expect(toast).toEqual([true]);
});

it('calls commands on the window it names, or on its own', async () => {
  host.handle('window|is_visible', () => true);
  await windowHandle().isVisible();
  await windowHandle('toast').isVisible();
  expect(host.calls.map((c) => c.args)).toEqual([{}, { label: 'toast' }]);
});
