import { SettingsGrid } from '../../ui';
import { AboutBuildCard } from './AboutBuildCard';
import { UpdatesCard } from './UpdatesCard';

/** The "about" tab: which build runs, and updates on request. */
export function AboutSettings() {
  return (
    <SettingsGrid>
      <AboutBuildCard />
      <UpdatesCard />
    </SettingsGrid>
  );
}
