import { buildCommit, buildTime, buildVersion } from '../../buildInfo';
import { SettingsCard } from './SettingsCard';

export function AboutBuildCard() {
  return (
    <SettingsCard title="About this build">
      <p className="text-sm text-om-text">
        Version <code className="font-mono">{buildVersion}</code> · commit{' '}
        <code className="font-mono">{buildCommit}</code> · built{' '}
        <code className="font-mono">{new Date(buildTime).toLocaleString()}</code>
      </p>
    </SettingsCard>
  );
}
