// Page-side interface of the window service. Without a label a call works on the page's own window.
import { currentLabel, invoke, listen, type UnlistenFn } from './core';

export type Theme = 'light' | 'dark';

export interface PhysicalPosition {
  x: number;
  y: number;
}

export interface PhysicalSize {
  width: number;
  height: number;
}

export interface Monitor {
  name: string | null;
  scaleFactor: number;
  position: PhysicalPosition;
  size: PhysicalSize;
}

export interface WindowHandle {
  readonly label: string | undefined;
  theme(): Promise<Theme | null>;
  /** The desktop's colour scheme, which every window shares. */
  onThemeChanged(handler: (theme: Theme | null) => void): Promise<UnlistenFn>;
  isFocused(): Promise<boolean>;
  /** Focus changes of this handle's window only. */
  onFocusChanged(handler: (focused: boolean) => void): Promise<UnlistenFn>;
  isVisible(): Promise<boolean>;
  scaleFactor(): Promise<number>;
  innerSize(): Promise<PhysicalSize>;
  outerPosition(): Promise<PhysicalPosition>;
  currentMonitor(): Promise<Monitor | null>;
  primaryMonitor(): Promise<Monitor | null>;
  availableMonitors(): Promise<Monitor[]>;
  show(): Promise<void>;
  hide(): Promise<void>;
  /** Logical (CSS) pixels. */
  setSize(width: number, height: number): Promise<void>;
  /** Logical (CSS) pixels. */
  setPosition(x: number, y: number): Promise<void>;
  setAlwaysOnTop(alwaysOnTop: boolean): Promise<void>;
  /** The scheme the page draws in; the window's dialogs follow it. */
  setColorScheme(scheme: Theme): Promise<void>;
}

interface FocusReport {
  label: string;
  focused: boolean;
}

export function windowHandle(label?: string): WindowHandle {
  const call = <T>(command: string, args: Record<string, unknown> = {}) =>
    invoke<T>(`window|${command}`, label === undefined ? args : { label, ...args });
  return {
    label,
    theme: () => call<Theme | null>('theme'),
    onThemeChanged: (handler) =>
      listen<Theme | null>('window:theme-changed', (e) => handler(e.payload)),
    isFocused: () => call<boolean>('is_focused'),
    onFocusChanged: (handler) =>
      listen<FocusReport>('window:focus-changed', ({ payload }) => {
        if (payload?.label === (label ?? currentLabel())) handler(payload.focused === true);
      }),
    isVisible: () => call<boolean>('is_visible'),
    scaleFactor: () => call<number>('scale_factor'),
    innerSize: () => call<PhysicalSize>('inner_size'),
    outerPosition: () => call<PhysicalPosition>('outer_position'),
    currentMonitor: () => call<Monitor | null>('current_monitor'),
    primaryMonitor: () => call<Monitor | null>('primary_monitor'),
    availableMonitors: () => call<Monitor[]>('available_monitors'),
    show: () => call<void>('show'),
    hide: () => call<void>('hide'),
    setSize: (width, height) =>
      call<void>('set_size', { width: Math.round(width), height: Math.round(height) }),
    setPosition: (x, y) => call<void>('set_position', { x: Math.round(x), y: Math.round(y) }),
    setAlwaysOnTop: (alwaysOnTop) => call<void>('set_always_on_top', { alwaysOnTop }),
    setColorScheme: (scheme) => call<void>('set_color_scheme', { scheme }),
  };
}

/** The window this page runs in. */
export function currentWindow(): WindowHandle {
  return windowHandle();
}
