import { installFakeHost, type FakeHost } from '@framework/testing';
import { hostBackupFiles } from './backupFiles';

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost();
  URL.createObjectURL = vi.fn(() => 'blob:ombrix://localhost/1f0c');
  URL.revokeObjectURL = vi.fn();
});
afterEach(() => host.uninstall());

describe('hostBackupFiles', () => {
  it.each([
    ['saved', async () => ({ path: '/home/u/Downloads/b (1).json', fileName: 'b (1).json' })],
    ['refused', async () => Promise.reject('the download was cancelled')],
  ])('asks the host to save a blob of the text and lets it go once %s', async (outcome, answer) => {
    host.handle('download|save', answer);
    const saved = hostBackupFiles.save('{"a":1}\n', 'b.json');
    if (outcome === 'saved') await expect(saved).resolves.toEqual(await answer());
    else await expect(saved).rejects.toBe('the download was cancelled');
    const blob = vi.mocked(URL.createObjectURL).mock.calls[0][0] as Blob;
    expect(blob.type).toBe('application/json');
    expect(blob.size).toBe(8);
    expect(host.calls).toEqual([
      {
        command: 'download|save',
        args: { url: 'blob:ombrix://localhost/1f0c', fileName: 'b.json' },
      },
    ]);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:ombrix://localhost/1f0c');
  });

  it('opens the folder the path service names as the Downloads folder', async () => {
    host.handle('path|download_dir', () => '/home/u/Downloads');
    host.handle('opener|open_path', () => null);
    await hostBackupFiles.openDownloadsFolder();
    expect(host.calls.map((c) => [c.command, c.args])).toEqual([
      ['path|download_dir', {}],
      ['opener|open_path', { path: '/home/u/Downloads' }],
    ]);
  });
});
