// What the main window's controller takes from the rest of the page: notification delivery, the
// image caches, the tray bridge, the theme and the settings backup codec.
import { iconImages, setIconTrustedHost, setMediaTrustedHost } from './content/imageCache';
import { notifyMessage } from './notify/dispatcher';
import { createThemeApplier, pageThemeHost } from './screens/themeApplication';
import { subscribeTrayEvents } from './screens/trayEvents';
import { settingsBackupCodec } from './sync/backupCodec';
import type { MainAppSeams } from './sync/hostDeps';

export function createMainAppSeams(): MainAppSeams {
  return {
    notifyMessage,
    setTrustedHost(host) {
      setIconTrustedHost(host);
      setMediaTrustedHost(host);
    },
    warmIcon: (url) => void iconImages.get(url),
    subscribeTrayEvents: (handlers) => subscribeTrayEvents(handlers),
    applyTheme: createThemeApplier(pageThemeHost),
    backup: settingsBackupCodec,
  };
}
