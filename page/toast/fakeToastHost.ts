// A recording toast host for tests: every call is logged in order, events can be sent, and any
// call can be made to fail or to wait until released.
import type { UnlistenFn } from '@framework/core';
import type { Monitor } from '@framework/window';
import type { Settings } from '../store/settings';
import { createToastController, type ToastHost } from './toastController';
import type { WorkArea } from './toastLayout';
import type { ToastPayload } from './toastPayload';

export interface HostCall {
  name: string;
  args?: unknown;
}

type CallName = Exclude<keyof ToastHost, 'listen' | 'onWindowThemeChanged' | 'setTrustedHost'>;

export function monitor(
  name: string | null,
  x: number,
  y: number,
  width = 1920,
  height = 1080,
  scaleFactor = 1,
): Monitor {
  return { name, scaleFactor, position: { x, y }, size: { width, height } };
}

export function toastCard(id: number, extra: Partial<ToastPayload> = {}): ToastPayload {
  return {
    id,
    appId: 7,
    appName: 'Backups',
    appImage: null,
    mediaUrl: null,
    title: `Message ${id}`,
    body: 'Body text',
    priority: 5,
    date: '2024-03-01T10:00:00Z',
    isMarkdown: false,
    ...extra,
  };
}

export function createFakeToastHost() {
  const calls: HostCall[] = [];
  const handlers = new Map<string, Set<(payload: unknown) => void>>();
  const themeHandlers = new Set<() => void>();
  const failures = new Map<string, unknown>();
  const holds = new Map<string, Array<() => void>>();
  const held = new Set<string>();
  const state = {
    settings: {
      gotifyUrl: 'https://push.example.net',
      clientToken: '',
      notificationsPaused: false,
    } as Settings,
    monitors: [monitor('HDMI-1', 0, 0, 2560, 1440, 1.5)] as Monitor[],
    current: null as Monitor | null,
    primary: null as Monitor | null,
    workArea: { x: 0, y: 0, width: 2560, height: 1392 } as WorkArea | null,
    composited: true,
    trustedHost: undefined as string | null | undefined,
  };
  state.current = state.monitors[0];

  async function call<T>(name: CallName, args: unknown, answer: () => T): Promise<T> {
    calls.push(args === undefined ? { name } : { name, args });
    if (held.has(name)) await new Promise<void>((release) => holds.get(name)!.push(release));
    if (failures.has(name)) throw failures.get(name);
    return answer();
  }

  function register(event: string, handler: (payload: unknown) => void): Promise<UnlistenFn> {
    if (failures.has(`listen:${event}`)) return Promise.reject(failures.get(`listen:${event}`));
    let set = handlers.get(event);
    if (!set) handlers.set(event, (set = new Set()));
    set.add(handler);
    return Promise.resolve(() => set!.delete(handler));
  }

  const host: ToastHost = {
    listen: register,
    onWindowThemeChanged: (handler) => {
      themeHandlers.add(handler);
      return Promise.resolve(() => themeHandlers.delete(handler));
    },
    setTrustedHost: (trusted) => {
      state.trustedHost = trusted;
    },
    dismissToast: () => call('dismissToast', undefined, () => undefined),
    openMainWithMessage: (messageId) => call('openMainWithMessage', messageId, () => undefined),
    monitorWorkArea: (anchor) =>
      call('monitorWorkArea', anchor, () => {
        if (!state.workArea) throw new Error('MonitorFromPoint returned null');
        return state.workArea;
      }),
    setGeometry: (rect) => call('setGeometry', rect, () => undefined),
    setSize: (size) => call('setSize', size, () => undefined),
    show: () => call('show', undefined, () => undefined),
    isComposited: () => call('isComposited', undefined, () => state.composited),
    readSettings: () => call('readSettings', undefined, () => structuredClone(state.settings)),
    availableMonitors: () => call('availableMonitors', undefined, () => state.monitors),
    currentMonitor: () => call('currentMonitor', undefined, () => state.current),
    primaryMonitor: () => call('primaryMonitor', undefined, () => state.primary),
  };

  return {
    host,
    state,
    calls,
    /** The calls that change the window, in order. */
    windowCalls: () =>
      calls.filter((c) => ['dismissToast', 'setGeometry', 'setSize', 'show'].includes(c.name)),
    clearCalls: () => calls.splice(0),
    emit(event: string, payload: unknown) {
      for (const handler of handlers.get(event) ?? []) handler(payload);
    },
    listening: (event: string) => (handlers.get(event)?.size ?? 0) > 0,
    windowThemeChanged: () => themeHandlers.forEach((handler) => handler()),
    fail(name: string, error: unknown = new Error(`${name} failed`)) {
      failures.set(name, error);
    },
    hold(name: CallName) {
      held.add(name);
      holds.set(name, []);
    },
    release(name: CallName) {
      held.delete(name);
      for (const resume of holds.get(name)!.splice(0)) resume();
    },
  };
}

export type FakeToastHost = ReturnType<typeof createFakeToastHost>;

/** A controller over the fake host with the test's fake timers and the given root element. */
export function fakeToastController(fake: FakeToastHost, root: HTMLElement) {
  return createToastController({
    host: fake.host,
    clock: { now: () => Date.now() },
    timers: {
      setTimeout: (run, ms) => setTimeout(run, ms),
      clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
    },
    themeSources: { windowTheme: () => Promise.resolve('dark'), prefersDark: () => false },
    root,
  });
}

export function startToastController(
  fake: FakeToastHost,
  root: HTMLElement = document.createElement('div'),
) {
  const controller = fakeToastController(fake, root);
  controller.start();
  return { controller, root };
}
