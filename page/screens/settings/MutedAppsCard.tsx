import type { Application } from '../../client/types';
import { activeAppMutes, type AppMutes } from '../../store/appMutes';
import { Button } from '../../ui';
import { muteLabel } from '../muteOptions';
import { quietly } from './quietly';
import { SettingsCard } from './SettingsCard';
import { useSettingsServices } from './settingsServices';

export interface MutedAppsCardProps {
  appMutes: AppMutes | undefined;
  applications: readonly Application[];
  onUnmute(appId: number): Promise<void>;
}

/** The running mutes, soonest to end first; nothing at all while none runs. */
export function MutedAppsCard({ appMutes, applications, onUnmute }: MutedAppsCardProps) {
  const { now } = useSettingsServices();
  const mutes = activeAppMutes(appMutes, now().getTime()).sort((a, b) => a.expiry - b.expiry);
  if (mutes.length === 0) return null;
  return (
    <SettingsCard
      title="Muted apps"
      description="Apps with no toast notifications until their mute expires. Messages still appear in the feed."
    >
      <ul className="flex flex-col gap-2">
        {mutes.map(({ appId, expiry }) => (
          <li key={appId} className="flex items-center justify-between gap-3">
            <div className="min-w-0">
              <div className="truncate text-sm font-medium text-om-text">
                {applications.find((app) => app.id === appId)?.name ?? `app #${appId}`}
              </div>
              <div className="text-xs text-om-text-muted">{muteLabel(expiry)}</div>
            </div>
            <Button type="button" variant="secondary" onClick={() => quietly(onUnmute)(appId)}>
              Unmute
            </Button>
          </li>
        ))}
      </ul>
    </SettingsCard>
  );
}
