// The toast window's only way to the host. It reads the settings and never writes any store.
import { invoke, listen } from '@framework/core';
import { currentWindow } from '@framework/window';
import { setIconTrustedHost, setMediaTrustedHost } from '../content';
import { loadSettings } from '../store/settingsStore';
import type { ToastHost } from './toastController';
import type { PhysicalRect, WorkArea } from './toastLayout';

/** Size and position in one step, physical pixels of the desktop, so nothing flickers between. */
export function setToastGeometry(rect: PhysicalRect): Promise<void> {
  return invoke<void>('window|set_geometry', { ...rect });
}

/** Whether the window's transparent pixels show the desktop; unknown counts as no. */
export function isToastWindowComposited(): Promise<boolean> {
  return invoke<boolean>('window|is_composited');
}

export function createToastHost(): ToastHost {
  const window = currentWindow();
  return {
    listen: (event, handler) => listen<unknown>(event, (e) => handler(e.payload)),
    dismissToast: () => invoke<void>('dismiss_toast'),
    openMainWithMessage: (messageId) => invoke<void>('open_main_with_message', { messageId }),
    monitorWorkArea: (anchor) => invoke<WorkArea>('get_monitor_work_area', anchor),
    setGeometry: setToastGeometry,
    setSize: ({ width, height }) => window.setSize(width, height),
    show: () => window.show(),
    isComposited: isToastWindowComposited,
    onWindowThemeChanged: (handler) => window.onThemeChanged(() => handler()),
    readSettings: loadSettings,
    setTrustedHost: (host) => {
      setIconTrustedHost(host);
      setMediaTrustedHost(host);
    },
    availableMonitors: () => window.availableMonitors(),
    currentMonitor: () => window.currentMonitor(),
    primaryMonitor: () => window.primaryMonitor(),
  };
}
