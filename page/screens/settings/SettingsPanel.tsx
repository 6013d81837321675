import type { SettingsPanelProps } from '../../sync/screenProps';
import { Button, Card } from '../../ui';

/** The settings view's frame; its tabs come with the settings screens. */
export function SettingsPanel(props: SettingsPanelProps) {
  return (
    <Card className="mx-auto flex max-w-3xl items-start justify-between gap-4 p-6">
      <h2 className="text-lg font-semibold text-om-text">Settings</h2>
      <Button
        type="button"
        variant="secondary"
        disabled={!props.canCancel}
        onClick={props.onCancel}
      >
        Close
      </Button>
    </Card>
  );
}
