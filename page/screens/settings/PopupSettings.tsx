import { useState } from 'react';
import type { SettingsPanelProps } from '../../sync/screenProps';
import type { ToastStyleOverrides } from '../../store/settings';
import type {
  ToastDismissMode,
  ToastOverflowMode,
  ToastPlacement,
} from '../../store/toastSettings';
import { Button, Card, focusRing, joinClasses, onToneFill, SettingsGrid } from '../../ui';
import { BehaviorCard } from './BehaviorCard';
import { BottomClearanceCard } from './BottomClearanceCard';
import { MonitorCard } from './MonitorCard';
import { PlacementCard } from './PlacementCard';
import { quietly } from './quietly';
import { SettingsCard } from './SettingsCard';
import { ToastPreview } from './ToastPreview';
import { ToastStyleEditor } from './ToastStyleEditor';

export const popupSections = [
  { id: 'placement', label: 'Placement' },
  { id: 'behavior', label: 'Behavior' },
  { id: 'appearance', label: 'Appearance' },
] as const;
type PopupSection = (typeof popupSections)[number]['id'];

export interface PopupSettingsProps {
  useNativeNotifications: boolean;
  toastPlacement: ToastPlacement;
  onToastPlacementChange(placement: ToastPlacement): Promise<void>;
  toastMonitor: string;
  onToastMonitorChange(id: string): Promise<void>;
  toastBottomOffset: number;
  onToastBottomOffsetChange(offset: number): Promise<void>;
  style: ToastStyleOverrides;
  /** The edited key, to be merged into the stored ones. */
  onChange(edited: ToastStyleOverrides): Promise<void>;
  onReset(): Promise<void>;
  maxStack: number;
  onMaxStackChange(count: number): Promise<void>;
  overflowMode: ToastOverflowMode;
  onOverflowModeChange(mode: ToastOverflowMode): Promise<void>;
  dismissMode: ToastDismissMode;
  dismissSeconds: number;
  onDismissChange: SettingsPanelProps['onToastDismissChange'];
}

/** Where the pop-up appears, how its cards stack and time out, and how a card looks. */
export function PopupSettings(props: PopupSettingsProps) {
  const [section, setSection] = useState<PopupSection>('placement');
  return (
    <div className="flex flex-col gap-4">
      {props.useNativeNotifications ? (
        <Card className="p-4 text-sm text-om-text-muted">
          You&apos;re using OS native notifications (set in the Alerts tab). These custom popup
          settings don&apos;t apply until you switch back to the Ombrix popup.
        </Card>
      ) : null}
      <div role="tablist" aria-label="Popup settings sections" className="flex gap-2">
        {popupSections.map(({ id, label }) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={section === id}
            onClick={() => setSection(id)}
            className={joinClasses(
              'rounded-om px-3 py-1.5 text-sm font-medium transition-colors',
              focusRing,
              section === id
                ? `bg-om-primary ${onToneFill}`
                : 'text-om-text-muted hover:bg-om-surface-muted hover:text-om-text',
            )}
          >
            {label}
          </button>
        ))}
      </div>
      {section === 'placement' ? (
        <SettingsGrid>
          <PlacementCard value={props.toastPlacement} onChange={props.onToastPlacementChange} />
          <MonitorCard value={props.toastMonitor} onChange={props.onToastMonitorChange} />
          <BottomClearanceCard
            value={props.toastBottomOffset}
            onChange={props.onToastBottomOffsetChange}
          />
        </SettingsGrid>
      ) : null}
      {section === 'behavior' ? (
        <BehaviorCard
          maxStack={props.maxStack}
          onMaxStackChange={quietly(props.onMaxStackChange)}
          overflowMode={props.overflowMode}
          onOverflowModeChange={quietly(props.onOverflowModeChange)}
          dismissMode={props.dismissMode}
          dismissSeconds={props.dismissSeconds}
          onDismissChange={quietly(props.onDismissChange)}
        />
      ) : null}
      {section === 'appearance' ? (
        <>
          <SettingsCard
            title="Preview"
            description="Live preview of the toast card with your current settings."
            action={
              <Button type="button" variant="secondary" onClick={() => quietly(props.onReset)()}>
                Reset to defaults
              </Button>
            }
          >
            <ToastPreview style={props.style} />
          </SettingsCard>
          <ToastStyleEditor style={props.style} onChange={quietly(props.onChange)} />
        </>
      ) : null}
    </div>
  );
}
