import { useEffect, useState } from 'react';
import type { NotificationPermissionState } from '../../notify/notificationPermission';
import { Button } from '../../ui';
import { SettingsCard } from './SettingsCard';
import { useSettingsServices } from './settingsServices';

type PermissionView = NotificationPermissionState | 'loading';

export function NativeNotificationsCard() {
  const services = useSettingsServices();
  const [permission, setPermission] = useState<PermissionView>('loading');
  const [requesting, setRequesting] = useState(false);

  useEffect(() => {
    let shown = true;
    void services.notificationPermissionState().then((state) => {
      if (shown) setPermission(state);
    });
    return () => {
      shown = false;
    };
  }, [services]);

  const request = async () => {
    setRequesting(true);
    try {
      setPermission(await services.requestNotificationPermission());
    } finally {
      setRequesting(false);
    }
  };

  return (
    <SettingsCard
      title="Native notifications"
      description="OS toasts depend on your desktop notification daemon (Linux) or Action Center (Windows)."
    >
      {permission === 'loading' ? (
        <p className="text-sm text-om-text-muted">Checking notification permission…</p>
      ) : null}
      {permission === 'granted' ? (
        <p className="text-sm text-om-success">
          Granted — toasts will appear when the window is hidden or minimized.
        </p>
      ) : null}
      {permission === 'unavailable' ? (
        <p className="text-sm text-om-warning">
          No notification service is running on this desktop, so native notifications cannot be
          shown. New messages appear as Ombrix pop-ups instead.
        </p>
      ) : null}
      {permission === 'denied' ? (
        <p className="text-sm text-om-danger">
          Denied. Re-enable notifications for Ombrix in your OS settings, then reopen this panel.
          In-app notification cards will keep working.
        </p>
      ) : null}
      {permission === 'default' ? (
        <>
          <p className="text-sm text-om-text-muted">
            Native OS toast notifications are not yet enabled. Click below to request permission.
            The pause toggle in the header (and the tray menu) will gate them.
          </p>
          <div>
            <Button
              type="button"
              variant="secondary"
              disabled={requesting}
              onClick={() => void request()}
            >
              {requesting ? 'Requesting…' : 'Request permission'}
            </Button>
          </div>
        </>
      ) : null}
    </SettingsCard>
  );
}
