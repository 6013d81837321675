import { useRef, useState } from 'react';
import {
  defaultNotificationSound,
  normalizeNotificationSound,
  soundModes,
  soundPresets,
  type NotificationSound,
  type SoundMode,
} from '../../store/notificationSound';
import { Button } from '../../ui';
import { choiceClasses, sliderClasses } from './fieldClasses';
import { SelectField } from './SelectField';
import { SettingsCard } from './SettingsCard';
import { useSettingsServices } from './settingsServices';
import { useSaving } from './useSaving';

const modeLabels: Record<SoundMode, string> = {
  all: 'All priorities',
  'high-and-critical': 'High and critical',
  'critical-only': 'Critical only',
};

/** Every mode lets a critical message through. */
const testPriority = 10;

const presetOptions = soundPresets.map((preset) => ({
  value: preset,
  text: preset.charAt(0).toUpperCase() + preset.slice(1),
}));
const modeOptions = soundModes.map((mode) => ({ value: mode, text: modeLabels[mode] }));

export interface NotificationSoundCardProps {
  /** As stored; may be absent or hand-edited. */
  value: NotificationSound | undefined;
  onChange(sound: NotificationSound): Promise<void>;
}

export function NotificationSoundCard({ value, onChange }: NotificationSoundCardProps) {
  const { playSound } = useSettingsServices();
  const { saving, run } = useSaving();
  const [playing, setPlaying] = useState(false);
  // The volume being dragged, shown until its save ends, so the thumb never jumps back.
  const [draftVolume, setDraftVolume] = useState<number | null>(null);
  const lastVolumeChange = useRef(0);

  const shown = normalizeNotificationSound(value);
  const volume = draftVolume ?? shown.volume;
  const report = (change: Partial<NotificationSound>) =>
    run(() => onChange(normalizeNotificationSound({ ...shown, ...change })));

  const changeVolume = (next: number) => {
    const change = ++lastVolumeChange.current;
    setDraftVolume(next);
    void report({ volume: next }).then(() => {
      if (change === lastVolumeChange.current) setDraftVolume(null);
    });
  };

  const testSound = async () => {
    setPlaying(true);
    try {
      await playSound({ ...shown, volume, enabled: true }, testPriority);
    } finally {
      setPlaying(false);
    }
  };

  return (
    <SettingsCard
      title="Notification sound"
      description="Play a short generated sound alongside new-message toasts. Sounds follow the same notification gates, app mutes, and duplicate suppression as toast delivery."
    >
      <label className="flex items-center gap-2 text-sm text-om-text">
        <input
          type="checkbox"
          className={choiceClasses}
          checked={shown.enabled}
          disabled={saving}
          onChange={(event) => void report({ enabled: event.target.checked })}
        />
        Enable notification sound
      </label>
      <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
        <SelectField
          label="Sound"
          value={shown.preset}
          options={presetOptions}
          disabled={saving}
          onChange={(preset) => void report({ preset })}
        />
        <SelectField
          label="Play for"
          value={shown.mode}
          options={modeOptions}
          disabled={saving}
          onChange={(mode) => void report({ mode })}
        />
      </div>
      <label className="flex flex-col gap-1.5 text-sm text-om-text">
        Volume: {volume}%
        <input
          type="range"
          className={sliderClasses}
          min={0}
          max={100}
          step={1}
          value={volume}
          onChange={(event) => changeVolume(Number(event.target.value))}
        />
      </label>
      <div className="flex flex-wrap gap-2">
        <Button
          type="button"
          variant="secondary"
          disabled={playing}
          onClick={() => void testSound()}
        >
          {playing ? 'Playing…' : 'Test sound'}
        </Button>
        <Button
          type="button"
          variant="secondary"
          disabled={saving}
          onClick={() => void run(() => onChange(defaultNotificationSound))}
        >
          Reset sound defaults
        </Button>
      </div>
    </SettingsCard>
  );
}
