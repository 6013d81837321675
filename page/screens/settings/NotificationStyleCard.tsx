import { choiceClasses } from './fieldClasses';
import { SettingsCard } from './SettingsCard';
import { useSaving } from './useSaving';

export interface NotificationStyleCardProps {
  useNative: boolean;
  onChange(useNative: boolean): Promise<void>;
}

export function NotificationStyleCard({ useNative, onChange }: NotificationStyleCardProps) {
  const { saving, run } = useSaving();
  return (
    <SettingsCard
      title="Notification style"
      description="By default, Ombrix shows its own branded popup for new messages (configure it in the Popup tab). Toggle on to use your operating system's native notification system instead."
    >
      <label className="flex items-center gap-2 text-sm text-om-text">
        <input
          type="checkbox"
          className={choiceClasses}
          checked={useNative}
          disabled={saving}
          onChange={(event) => void run(() => onChange(event.target.checked))}
        />
        Use OS native notifications instead of Ombrix&apos;s custom popup
      </label>
      {useNative ? (
        <p className="text-xs text-om-text-muted">
          OS native path uses Linux notify-osd / dunst / mate-notification-daemon on Linux, or
          Windows Action Center on Windows. Windows may attribute toasts to PowerShell unless the
          installer registered an AUMID.
        </p>
      ) : null}
    </SettingsCard>
  );
}
