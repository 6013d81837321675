import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  isPermissionGranted,
  onPermissionStateChange,
  permissionState,
  requestPermission,
  sendNotification,
} from './notification';
import { installFakeHost, type FakeHost } from './testing';

describe('notification', () => {
  let host: FakeHost;

  beforeEach(() => {
    host = installFakeHost('main');
    host.handle('notification|is_permission_granted', () => true);
  });

  afterEach(() => {
    host.uninstall();
    vi.unstubAllGlobals();
  });

  it.each([
    ['granted', true],
    ['denied', false],
  ] as const)('a web view decision of %s answers without the host', async (permission, granted) => {
    vi.stubGlobal('Notification', { permission });
    expect(await isPermissionGranted()).toBe(granted);
    expect(host.calls).toEqual([]);
  });

  it('asks the host while the web view has not decided', async () => {
    vi.stubGlobal('Notification', { permission: 'default' });
    expect(await isPermissionGranted()).toBe(true);
    expect(host.calls.map((c) => c.command)).toEqual(['notification|is_permission_granted']);
  });

  it('asks the host when the web view has no notification interface', async () => {
    host.handle('notification|is_permission_granted', () => false);
    expect(await isPermissionGranted()).toBe(false);
  });

  it('passes the host refusal through', async () => {
    host.handle('notification|is_permission_granted', () => {
      throw 'no bus';
    });
    await expect(isPermissionGranted()).rejects.toBe('no bus');
  });

  it('takes the state from the host unless the web view has decided', async () => {
    host.handle('notification|permission_state', () => 'unavailable');
    expect(await permissionState()).toBe('unavailable');
    vi.stubGlobal('Notification', { permission: 'denied' });
    expect(await permissionState()).toBe('denied');
    expect(host.calls.map((c) => c.command)).toEqual(['notification|permission_state']);
  });

  it('hands the reported state changes to the page until it stops listening', async () => {
    const seen: unknown[] = [];
    const stop = await onPermissionStateChange((state) => seen.push(state));
    host.fire('notification:state-changed', 'granted');
    stop();
    host.fire('notification:state-changed', 'unavailable');
    expect(seen).toEqual(['granted']);
  });

  it('requests permission and sends title and body', async () => {
    host.handle('notification|request_permission', () => 'denied');
    host.handle('notification|notify', () => null);
    expect(await requestPermission()).toBe('denied');
    await sendNotification({ title: 'T', body: 'B' });
    expect(host.calls.at(-1)).toEqual({
      command: 'notification|notify',
      args: { title: 'T', body: 'B' },
    });
  });
});
