import type { PermissionState } from '@framework/notification';
import { rememberGrant } from './rememberedGrant';

function asked(answers: boolean[], request: PermissionState = 'granted') {
  const ask = {
    showToast: vi.fn(async () => undefined),
    sendPriorityNotification: vi.fn(async () => undefined),
    sendNotification: vi.fn(async () => undefined),
    isPermissionGranted: vi.fn(async () => answers.shift() ?? false),
    requestPermission: vi.fn(async () => request),
  };
  return { ask, remembered: rememberGrant(ask) };
}

describe('rememberGrant', () => {
  it('asks until the permission is granted, then no more', async () => {
    const { ask, remembered } = asked([false, true]);
    expect(await remembered.isPermissionGranted()).toBe(false);
    expect(await remembered.isPermissionGranted()).toBe(true);
    expect(await remembered.isPermissionGranted()).toBe(true);
    expect(ask.isPermissionGranted).toHaveBeenCalledTimes(2);
  });

  it.each<[PermissionState, boolean, number]>([
    ['granted', true, 0],
    ['denied', false, 1],
    ['default', false, 1],
  ])('after a request answered %s, reads granted %s', async (answer, granted, queries) => {
    const { ask, remembered } = asked([], answer);
    expect(await remembered.requestPermission()).toBe(answer);
    expect(await remembered.isPermissionGranted()).toBe(granted);
    expect(ask.isPermissionGranted).toHaveBeenCalledTimes(queries);
  });
});
