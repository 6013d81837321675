import { installFakeHost, type CommandHandler, type FakeHost } from '@framework/testing';

import type { Application, Message } from '../client/types';
import { NotifyDeliveryError } from './deliveryError';
import { createNotificationDispatcher, type NotifySettings } from './dispatcher';

const now = Date.UTC(2024, 4, 1, 12);
const sound = { enabled: true, volume: 45, mode: 'all', preset: 'chime' } as const;

const message = (fields: Partial<Message> = {}): Message => ({
  id: 41,
  appid: 7,
  title: 'Backup done',
  message: 'All files copied.',
  priority: 5,
  date: '2024-05-01T12:00:00Z',
  ...fields,
});

const camera: Application = {
  id: 7,
  name: ' Camera ',
  description: '',
  image: 'https://g.example/image/7.png',
};

const markdown = { 'client::display': { contentType: 'text/markdown' } };

const popupSettings: NotifySettings = { gotifyUrl: 'https://g.example/', notificationSound: sound };
const nativeSettings: NotifySettings = { ...popupSettings, useNativeNotifications: true };

const ok: CommandHandler = () => null;
const fails =
  (text: string): CommandHandler =>
  () => {
    throw text;
  };

const commands = {
  toast: 'show_toast',
  priority: 'send_priority_notification',
  state: 'notification|permission_state',
  request: 'notification|request_permission',
  plain: 'notification|notify',
};

let host: FakeHost;
let warn: ReturnType<typeof vi.spyOn>;
let playSound: ReturnType<typeof vi.fn>;

function dispatcher() {
  return createNotificationDispatcher({ playSound, now: () => now });
}

function handle(handlers: Partial<Record<keyof typeof commands, CommandHandler>>) {
  for (const [key, handler] of Object.entries(handlers))
    host.handle(commands[key as keyof typeof commands], handler);
}

const calledCommands = () => host.calls.map((call) => call.command);
const argsOf = (command: string) => host.calls.find((call) => call.command === command)?.args;

beforeEach(() => {
  host = installFakeHost();
  warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  playSound = vi.fn(() => Promise.resolve());
});
afterEach(() => {
  host.uninstall();
  warn.mockRestore();
});

describe('notifyMessage delivery', () => {
  const granted: CommandHandler = () => 'granted';
  const noService: CommandHandler = () => 'unavailable';
  const popupFails = fails('toast window missing');

  it.each([
    {
      name: 'pop-up succeeds',
      settings: popupSettings,
      handlers: { toast: ok },
      calls: [commands.toast],
      error: null,
    },
    {
      name: 'pop-up fails, native succeeds',
      settings: popupSettings,
      handlers: { toast: popupFails, state: granted, priority: ok },
      calls: [commands.toast, commands.state, commands.priority],
      error: null,
    },
    {
      name: 'pop-up and native command fail, the notification service succeeds',
      settings: popupSettings,
      handlers: { toast: popupFails, state: granted, priority: fails('no bus'), plain: ok },
      calls: [commands.toast, commands.state, commands.priority, commands.plain],
      error: null,
    },
    {
      name: 'everything fails',
      settings: popupSettings,
      handlers: {
        toast: popupFails,
        state: granted,
        priority: fails('no bus'),
        plain: fails('no daemon'),
      },
      calls: [commands.toast, commands.state, commands.priority, commands.plain],
      error: 'toast window missing | no daemon',
    },
    {
      name: 'pop-up fails and native is not permitted',
      settings: popupSettings,
      handlers: { toast: popupFails, state: () => 'denied' },
      calls: [commands.toast, commands.state],
      error: 'toast window missing | native not permitted',
    },
    {
      name: 'pop-up fails and no notification service runs',
      settings: popupSettings,
      handlers: { toast: popupFails, state: noService },
      calls: [commands.toast, commands.state],
      error: 'toast window missing | no notification service',
    },
    {
      name: 'pop-up fails and the permission query throws',
      settings: popupSettings,
      handlers: { toast: popupFails, state: fails('no bus') },
      calls: [commands.toast, commands.state],
      error: 'toast window missing | no notification service',
    },
    {
      name: 'native chosen and shown',
      settings: nativeSettings,
      handlers: { state: granted, priority: ok },
      calls: [commands.state, commands.priority],
      error: null,
    },
    {
      name: 'native chosen and refused: nothing shown, no failure',
      settings: nativeSettings,
      handlers: { state: () => 'denied' },
      calls: [commands.state],
      error: null,
    },
    {
      name: 'native chosen and not yet allowed: nothing shown, no failure',
      settings: nativeSettings,
      handlers: { state: () => 'default' },
      calls: [commands.state],
      error: null,
    },
    {
      name: 'native chosen without a notification service: the pop-up shows it',
      settings: nativeSettings,
      handlers: { state: noService, toast: ok },
      calls: [commands.state, commands.toast],
      error: null,
    },
    {
      name: 'native chosen and the permission query throws: the pop-up shows it',
      settings: nativeSettings,
      handlers: { state: fails('no bus'), toast: ok },
      calls: [commands.state, commands.toast],
      error: null,
    },
    {
      name: 'native chosen and both native paths fail: the pop-up shows it',
      settings: nativeSettings,
      handlers: { state: granted, priority: fails('no bus'), plain: fails('no daemon'), toast: ok },
      calls: [commands.state, commands.priority, commands.plain, commands.toast],
      error: null,
    },
    {
      name: 'native chosen without a notification service, and the pop-up fails',
      settings: nativeSettings,
      handlers: { state: noService, toast: popupFails },
      calls: [commands.state, commands.toast],
      error: 'toast window missing | no notification service',
    },
  ])('$name', async ({ settings, handlers, calls, error }) => {
    handle(handlers);
    const outcome = dispatcher().notifyMessage(message(), camera, settings);

    const failure = await outcome.then(
      () => null,
      (e: unknown) => e,
    );
    if (error === null) expect(failure).toBeNull();
    else {
      expect(failure).toBeInstanceOf(NotifyDeliveryError);
      expect(failure).toMatchObject({ name: 'NotifyDeliveryError', message: error });
      expect((failure as NotifyDeliveryError).causes[0]).toBe('toast window missing');
    }
    expect(calledCommands()).toEqual(calls);
    expect(playSound).toHaveBeenCalledWith(sound, 5);
  });

  it('gives the pop-up the same payload when native notifications cannot be shown', async () => {
    handle({ state: noService, toast: ok });
    await dispatcher().notifyMessage(message(), camera, nativeSettings);
    expect(argsOf(commands.toast)?.payload).toMatchObject({
      id: 41,
      appName: 'Camera',
      title: 'Backup done',
      body: 'All files copied.',
    });
  });

  it('logs each step of the fallback', async () => {
    handle({ toast: popupFails, state: granted, priority: fails('no bus'), plain: ok });
    await dispatcher().notifyMessage(message(), camera, popupSettings);
    expect(warn.mock.calls).toEqual([
      ['[notify]', 'dispatching custom toast', 41],
      ['[toast]', 'show_toast invoke failed:', 'toast window missing'],
      ['[notify]', 'custom toast failed, falling back to native:', 'toast window missing'],
      ['[notify]', 'priority notification failed, falling back to plugin:', 'no bus'],
    ]);
  });

  it('starts the sound without waiting for it, and a failing sound changes nothing', async () => {
    let showToast: () => void = () => undefined;
    handle({ toast: () => new Promise<null>((resolve) => (showToast = () => resolve(null))) });
    playSound.mockImplementation(() => Promise.reject(new Error('no audio')));

    const outcome = dispatcher().notifyMessage(
      message({ priority: undefined }),
      camera,
      popupSettings,
    );
    expect(playSound).toHaveBeenCalledWith(sound, 0);
    await Promise.resolve();
    expect(calledCommands()).toEqual([commands.toast]);
    showToast();
    await expect(outcome).resolves.toBeUndefined();
  });
});

describe('notifyMessage mutes', () => {
  it.each([
    ['muted until later', { '7': now + 1 }, true],
    ['a mute ending now has ended', { '7': now }, false],
    ['another application muted', { '8': now + 60_000 }, false],
  ])('%s', async (_name, appMutes, muted) => {
    handle({ toast: ok });
    await dispatcher().notifyMessage(message(), camera, { ...popupSettings, appMutes });

    expect(calledCommands()).toEqual(muted ? [] : [commands.toast]);
    expect(playSound).toHaveBeenCalledTimes(muted ? 0 : 1);
    if (muted) expect(warn).toHaveBeenCalledWith('[notify]', 'app muted, skipping', 7);
  });
});

describe('the pop-up payload', () => {
  it('carries the message, the application and the first image', async () => {
    handle({ toast: ok });
    const body = '**Motion** at the door\n\n![still](/media/1.jpg)';
    await dispatcher().showCustomToast(
      message({ title: '  Front door  ', message: body, extras: markdown, priority: 8 }),
      camera,
      'https://g.example/',
    );
    expect(argsOf(commands.toast)).toEqual({
      payload: {
        id: 41,
        appId: 7,
        appName: 'Camera',
        appImage: 'https://g.example/image/7.png',
        mediaUrl: 'https://g.example/media/1.jpg',
        title: 'Front door',
        body: 'Motion at the door\n\nstill',
        priority: 8,
        date: '2024-05-01T12:00:00Z',
        isMarkdown: true,
      },
    });
  });

  it.each([
    ['not loaded', undefined, 'app #7', null],
    ['named with blanks only', { ...camera, name: '   ', image: '' }, 'app #7', null],
  ])('an application %s', async (_name, application, appName, appImage) => {
    handle({ toast: ok });
    await dispatcher().showCustomToast(message(), application, '');
    expect(argsOf(commands.toast)?.payload).toMatchObject({ appName, appImage, mediaUrl: null });
  });

  it('takes the notification image, and plain bodies keep their text', async () => {
    handle({ toast: ok });
    const extras = { 'client::notification': { bigImageUrl: 'big.png' } };
    await dispatcher().showCustomToast(
      message({ message: '  *as is*', extras }),
      camera,
      'https://g.example/base/',
    );
    expect(argsOf(commands.toast)?.payload).toMatchObject({
      mediaUrl: 'https://g.example/base/big.png',
      body: '  *as is*',
      isMarkdown: false,
    });
  });

  it.each([
    ['missing', undefined, 0],
    ['fractional', 7.5, 0],
    ['not a number', NaN, 0],
    ['beyond 32 bits', 2 ** 31, 2 ** 31 - 1],
    ['negative', -3, -3],
  ])('a priority %s is sent as %s', async (_name, priority, sent) => {
    handle({ toast: ok, state: () => 'granted', priority: ok });
    const d = dispatcher();
    await d.showCustomToast(message({ priority }), camera, '');
    await d.sendNativeNotification(message({ priority }), camera);
    expect(argsOf(commands.toast)?.payload).toMatchObject({ priority: sent });
    expect(argsOf(commands.priority)).toMatchObject({ priority: sent });
  });
});

describe('the native notification', () => {
  it.each([
    ['the message title', ' Disk full ', camera, 'Disk full'],
    ['the application name for a blank title', '  ', camera, 'Camera'],
    ['"Ombrix" without an application', '', undefined, 'Ombrix'],
    ['"Ombrix" for a blank application name', '', { ...camera, name: ' ' }, 'Ombrix'],
  ])('is titled with %s', async (_name, title, application, expected) => {
    handle({ state: () => 'granted', priority: ok });
    await dispatcher().sendNativeNotification(message({ title }), application);
    expect(argsOf(commands.priority)).toMatchObject({ title: expected });
  });

  it.each([
    ['a Markdown body reduced', '## Report\n- one\n- two', markdown, 'Report\n• one\n• two'],
    ['a plain body unchanged', '## Report\n- one', undefined, '## Report\n- one'],
    ['a long body cut', 'x'.repeat(281), undefined, `${'x'.repeat(279)}…`],
  ])('carries %s', async (_name, body, extras, expected) => {
    handle({ state: () => 'granted', priority: ok });
    await dispatcher().sendNativeNotification(message({ message: body, extras }), camera);
    expect(argsOf(commands.priority)?.body).toBe(expected);
  });

  it('falls back to the notification service with the same title and body', async () => {
    handle({ state: () => 'granted', priority: fails('no bus'), plain: ok });
    await dispatcher().sendNativeNotification(message(), camera);
    expect(argsOf(commands.plain)).toEqual({ title: 'Backup done', body: 'All files copied.' });
  });
});

describe('notification permission', () => {
  it.each([
    ['granted', () => 'granted', 'granted'],
    ['not yet decided', () => 'default', 'default'],
    ['refused', () => 'denied', 'denied'],
    ['without a notification service', () => 'unavailable', 'unavailable'],
    ['an unknown answer', () => 'prompt', 'unavailable'],
    ['a failing query', fails('no bus'), 'unavailable'],
  ])('state when %s', async (_name, state, expected) => {
    handle({ state });
    await expect(dispatcher().notificationPermissionState()).resolves.toBe(expected);
  });

  it.each([
    ['already granted', () => 'granted', ok, 'granted', false],
    ['the user grants', () => 'default', () => 'granted', 'granted', true],
    ['the user denies', () => 'default', () => 'denied', 'denied', true],
    ['the user dismisses', () => 'default', () => 'default', 'default', true],
    ['an unknown answer', () => 'default', () => 'prompt', 'default', true],
    ['no notification service', () => 'unavailable', () => 'unavailable', 'unavailable', true],
    ['a failing request', () => 'default', fails('no bus'), 'unavailable', true],
  ])('request when %s', async (_name, state, request, expected, asked) => {
    handle({ state, request });
    await expect(dispatcher().requestNotificationPermission()).resolves.toBe(expected);
    expect(calledCommands().includes(commands.request)).toBe(asked);
  });
});

describe('the kept permission state', () => {
  const stateChanged = 'notification:state-changed';
  const asked = () => calledCommands().filter((c) => c === commands.state).length;

  it('asks the host once, then follows the changes it reports', async () => {
    handle({ state: () => 'granted', priority: ok, toast: ok });
    const d = dispatcher();
    await d.notifyMessage(message({ id: 1 }), camera, nativeSettings);
    await d.notifyMessage(message({ id: 2 }), camera, nativeSettings);
    expect(asked()).toBe(1);
    expect(host.listenerCount(stateChanged)).toBe(1);

    host.fire(stateChanged, 'unavailable');
    await d.notifyMessage(message({ id: 3 }), camera, nativeSettings);
    host.fire(stateChanged, 'nonsense');
    host.fire(stateChanged, 'granted');
    await d.notifyMessage(message({ id: 4 }), camera, nativeSettings);
    expect(calledCommands().filter((c) => c !== commands.state)).toEqual([
      commands.priority,
      commands.priority,
      commands.toast,
      commands.priority,
    ]);
    expect(asked()).toBe(1);
  });

  it('lets a change reported during the first query stand over its answer', async () => {
    let answer: (state: string) => void = () => undefined;
    handle({ state: () => new Promise((resolve) => (answer = resolve)), toast: ok });
    const d = dispatcher();
    const first = d.notificationPermissionState();
    await vi.waitFor(() => expect(asked()).toBe(1));
    host.fire(stateChanged, 'unavailable');
    answer('granted');
    await expect(first).resolves.toBe('unavailable');
    await expect(d.notificationPermissionState()).resolves.toBe('unavailable');
  });

  it('keeps the answer of a request, and asks again after a failed query', async () => {
    let state = fails('no bus');
    handle({ state: (args) => state(args), request: () => 'granted' });
    const d = dispatcher();
    await expect(d.notificationPermissionState()).resolves.toBe('unavailable');
    state = () => 'default';
    await expect(d.requestNotificationPermission()).resolves.toBe('granted');
    await expect(d.notificationPermissionState()).resolves.toBe('granted');
    expect(asked()).toBe(2);
  });
});
