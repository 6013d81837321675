import { useState } from 'react';
import type { SettingsPanelProps } from '../../sync/screenProps';
import { errorMessage } from '../../sync/errorMessage';
import { Button } from '../../ui';
import { SettingsCard } from './SettingsCard';

export type LocalDataCardProps = Pick<
  SettingsPanelProps,
  'pinnedCount' | 'dismissedCount' | 'readCount' | 'onResetLocalState'
>;

interface Counts {
  p: number;
  d: number;
  r: number;
}

type ResetResult = { cleared: Counts } | { failure: string };

export function LocalDataCard({
  pinnedCount,
  dismissedCount,
  readCount,
  onResetLocalState,
}: LocalDataCardProps) {
  const [resetting, setResetting] = useState(false);
  const [result, setResult] = useState<ResetResult | null>(null);
  const counts: Counts = { p: pinnedCount, d: dismissedCount, r: readCount };

  async function reset() {
    const { p, d, r } = counts;
    if (
      !window.confirm(
        `Clear all local state? This will remove ${p} pinned, ${d} dismissed, and ${r} read markers. Your server URL and token are not affected.`,
      )
    )
      return;
    setResetting(true);
    try {
      await onResetLocalState();
      setResult({ cleared: counts });
    } catch (error) {
      setResult({ failure: errorMessage(error) });
    } finally {
      setResetting(false);
    }
  }

  return (
    <SettingsCard
      title="Local data"
      description={`Pinned, dismissed, and unread state is stored on this device only. Currently: ${pinnedCount} pinned, ${dismissedCount} dismissed, ${readCount} read.`}
    >
      <div>
        <Button
          type="button"
          variant="danger"
          disabled={resetting || (pinnedCount === 0 && dismissedCount === 0 && readCount === 0)}
          onClick={() => void reset()}
        >
          {resetting ? 'Resetting…' : 'Reset local state'}
        </Button>
      </div>
      {result !== null && 'cleared' in result ? (
        <p className="text-sm text-om-success">
          Cleared {result.cleared.p} pinned, {result.cleared.d} dismissed, and {result.cleared.r}{' '}
          read markers.
        </p>
      ) : null}
      {result !== null && 'failure' in result ? (
        <p className="text-sm text-om-danger">Couldn't reset local state: {result.failure}</p>
      ) : null}
    </SettingsCard>
  );
}
