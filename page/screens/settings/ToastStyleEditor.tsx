import type { ToastStyleOverrides } from '../../store/settings';
import { SettingsGrid } from '../../ui';
import {
  defaultToastStyle,
  toastStyleFields,
  type ToastStyleField,
  type ToastStyleGroup,
} from '../../toast/toastStyle';
import { NumberField } from './NumberField';
import { SettingsCard } from './SettingsCard';
import { ToggleField } from './ToggleField';

export interface ToastStyleEditorProps {
  /** Only the keys the user changed. */
  style: ToastStyleOverrides;
  /** The one edited key; the stored keys are merged in when it is saved, not from `style`, which
   * may not yet show an edit still being saved. */
  onChange(edited: ToastStyleOverrides): void;
}

/** The field groups in the order in which each first occurs. */
function fieldGroups(): Array<[ToastStyleGroup, ToastStyleField[]]> {
  const groups = new Map<ToastStyleGroup, ToastStyleField[]>();
  for (const field of toastStyleFields)
    groups.set(field.group, [...(groups.get(field.group) ?? []), field]);
  return [...groups];
}

const groups = fieldGroups();

export function ToastStyleEditor({ style, onChange }: ToastStyleEditorProps) {
  const change = (key: string, value: number | boolean) => onChange({ [key]: value });
  return (
    <SettingsGrid>
      {groups.map(([group, fields]) => (
        <SettingsCard key={group} title={group}>
          {fields.map((field) => {
            const fallback = defaultToastStyle[field.key];
            const stored = style[field.key];
            if (field.kind === 'boolean')
              return (
                <ToggleField
                  key={field.key}
                  label={field.label}
                  value={typeof stored === 'boolean' ? stored : fallback === true}
                  defaultValue={fallback === true}
                  onChange={(value) => change(field.key, value)}
                />
              );
            return (
              <NumberField
                key={field.key}
                label={field.label}
                value={typeof stored === 'number' ? stored : Number(fallback)}
                defaultValue={Number(fallback)}
                min={field.min}
                max={field.max}
                step={field.step}
                unit={field.unit}
                onChange={(value) => change(field.key, value)}
              />
            );
          })}
        </SettingsCard>
      ))}
    </SettingsGrid>
  );
}
