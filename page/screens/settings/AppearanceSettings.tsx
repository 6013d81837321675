import type { ThemePreference } from '../../store/settings';
import { Card, focusRing, joinClasses } from '../../ui';

export const themeOptions: ReadonlyArray<{
  id: ThemePreference;
  label: string;
  description: string;
  swatches: readonly string[];
}> = [
  {
    id: 'light',
    label: 'Light',
    description: 'Lagoon palette — teal-tinted light surfaces.',
    swatches: ['#d8e6e8', '#005e79', '#a70900'],
  },
  {
    id: 'dark',
    label: 'Dark',
    description: 'Dusk palette — slate-teal dark surfaces.',
    swatches: ['#233235', '#00d8e4', '#ffb1ac'],
  },
  {
    id: 'system',
    label: 'System',
    description: 'Follow your OS appearance setting (live updates).',
    swatches: ['#d8e6e8', '#233235', '#a70900'],
  },
];

export interface AppearanceSettingsProps {
  themePreference: ThemePreference;
  onChange(preference: ThemePreference): void;
}

export function AppearanceSettings({ themePreference, onChange }: AppearanceSettingsProps) {
  return (
    <Card className="flex flex-col gap-4 p-6">
      <div>
        <h2 className="text-lg font-semibold text-om-text">Appearance</h2>
        <p className="mt-1 text-sm text-om-text-muted">
          Pick a theme or follow your OS. Lagoon is the day theme; Dusk is the night theme. Both use
          the Ombrix logo colors.
        </p>
      </div>
      <div className="grid grid-cols-1 gap-3 sm:grid-cols-3">
        {themeOptions.map((option) => {
          const selected = option.id === themePreference;
          return (
            <button
              key={option.id}
              type="button"
              aria-pressed={selected}
              onClick={() => onChange(option.id)}
              className={joinClasses(
                'flex flex-col gap-2 rounded-om border p-3 text-left transition-colors',
                focusRing,
                selected
                  ? 'border-om-primary bg-om-primary/10'
                  : 'border-om-border bg-om-surface-muted hover:border-om-text-muted',
              )}
            >
              <span className="flex items-center justify-between gap-2">
                <span
                  className={joinClasses(
                    'text-sm font-semibold',
                    selected ? 'text-om-primary' : 'text-om-text',
                  )}
                >
                  {option.label}
                </span>
                <span className="flex gap-1" aria-hidden="true">
                  {option.swatches.map((colour) => (
                    <span
                      key={colour}
                      className="h-4 w-4 rounded-sm border border-black/10"
                      style={{ backgroundColor: colour }}
                    />
                  ))}
                </span>
              </span>
              <span className="text-xs text-om-text-muted">{option.description}</span>
            </button>
          );
        })}
      </div>
    </Card>
  );
}
