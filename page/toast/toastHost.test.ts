import { installFakeHost, type FakeHost } from '@framework/testing';
import { iconImages, mediaImages } from '../content';
import { createToastHost } from './toastHost';

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost('toast');
});
afterEach(() => host.uninstall());

describe('createToastHost', () => {
  it('places the window with one physical geometry call', async () => {
    host.handle('window|set_geometry', () => null);
    await createToastHost().setGeometry({ x: -500, y: 1170, width: 475, height: 245 });
    expect(host.calls).toEqual([
      { command: 'window|set_geometry', args: { x: -500, y: 1170, width: 475, height: 245 } },
    ]);
  });

  it('asks for the work area at the anchor', async () => {
    host.handle('get_monitor_work_area', () => ({ x: 0, y: 0, width: 10, height: 10 }));
    await createToastHost().monitorWorkArea({ anchorX: -960, anchorY: 540 });
    expect(host.calls[0]).toEqual({
      command: 'get_monitor_work_area',
      args: { anchorX: -960, anchorY: 540 },
    });
  });

  it('gives the trusted host to both image caches', async () => {
    host.handle('get_cached_icon', () => 'data:image/png;base64,AA');
    host.handle('get_cached_media', () => 'data:image/png;base64,AA');
    createToastHost().setTrustedHost('192.168.1.5:8080');
    await iconImages.get('https://g.test/trusted-icon.png');
    await mediaImages.get('https://g.test/trusted-media.png');
    expect(host.calls.map((c) => c.args.trustedHost)).toEqual([
      '192.168.1.5:8080',
      '192.168.1.5:8080',
    ]);
  });

  it('reads the settings without the credential storage and without writing', async () => {
    host.handle('store|load', (args) => args.path);
    host.handle('store|get', () => ({
      value: { gotifyUrl: 'https://g.test', clientToken: 'left-in-file', toastMaxStack: 2 },
    }));
    const settings = await createToastHost().readSettings();
    expect(settings).toMatchObject({
      gotifyUrl: 'https://g.test',
      clientToken: '',
      toastMaxStack: 2,
    });
    expect(new Set(host.calls.map((c) => c.command))).toEqual(new Set(['store|load', 'store|get']));
  });
});
