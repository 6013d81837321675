import { check, downloadAndInstall } from '@framework/updater';
import { useEffect, useRef, useState } from 'react';
import { Button } from '../../ui';
import { SettingsCard } from './SettingsCard';
import { checkForUpdate, type UpdateCheckState, type UpdaterPort } from './updateCheck';

const hostUpdater: UpdaterPort = { check, downloadAndInstall };

function StateBody({ state }: { state: UpdateCheckState }) {
  switch (state.kind) {
    case 'idle':
      return <p className="text-sm text-om-text-muted">Check for a newer signed release.</p>;
    case 'checking':
      return <p className="text-sm text-om-text-muted">Checking…</p>;
    case 'up-to-date':
      return (
        <p className="text-sm text-om-success">
          You're on the latest version. Last checked {state.checkedAt.toLocaleTimeString()}.
        </p>
      );
    case 'available':
      return (
        <div className="flex flex-col gap-3">
          <p className="text-sm text-om-text">
            Version <strong>{state.version}</strong> is available.
          </p>
          {state.notes ? (
            <pre className="whitespace-pre-wrap break-words rounded-om bg-om-surface-muted p-3 font-sans text-sm text-om-text">
              {state.notes}
            </pre>
          ) : null}
          <div>
            <Button type="button" onClick={state.install}>
              Install and restart
            </Button>
          </div>
        </div>
      );
    case 'installing':
      return <p className="text-sm text-om-text-muted">Downloading and installing…</p>;
    case 'error':
      return <p className="text-sm text-om-danger">Update check failed: {state.message}</p>;
  }
}

export interface UpdatesCardProps {
  /** The host's updater service by default. */
  updater?: UpdaterPort;
}

/** Starts idle each time it is shown; an answer that comes after it is gone is dropped. */
export function UpdatesCard({ updater = hostUpdater }: UpdatesCardProps) {
  const [state, setState] = useState<UpdateCheckState>({ kind: 'idle' });
  const shown = useRef(true);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);
  const set = (next: UpdateCheckState) => {
    if (shown.current) setState(next);
  };
  const working = state.kind === 'checking' || state.kind === 'installing';

  return (
    <SettingsCard
      title="Updates"
      description="Releases are verified with a minisign signature before install."
    >
      <StateBody state={state} />
      <div>
        <Button
          type="button"
          variant="secondary"
          disabled={working}
          onClick={() => void checkForUpdate(updater, set, () => new Date())}
        >
          {working ? 'Working…' : 'Check for updates'}
        </Button>
      </div>
    </SettingsCard>
  );
}
