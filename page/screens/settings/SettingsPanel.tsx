import { useId, useState } from 'react';
import type { SettingsTab } from '../../store/settings';
import type { SettingsPanelProps } from '../../sync/screenProps';
import { Card, focusRing, inputFieldClasses, joinClasses, XIcon } from '../../ui';
import { quietly } from './quietly';
import {
  normalizeSettingsTab,
  searchSettingsTabs,
  settingsTabLabel,
  settingsTabs,
} from './settingsTabs';
import { SettingsTabBody } from './SettingsTabBody';
import { useConnectionForm } from './useConnectionForm';
import { useEscapeToClose } from './useEscapeToClose';

/** The main window's settings view: six tabs, a search over them, and a close button. */
export function SettingsPanel(props: SettingsPanelProps) {
  const { initial, onCancel, canCancel, tokenProblem, onLastSettingsTabChange } = props;
  const [selected, setSelected] = useState<SettingsTab>(() =>
    normalizeSettingsTab(initial.lastSettingsTab),
  );
  const [search, setSearch] = useState('');
  const form = useConnectionForm(initial, props.onSave, props.storedMessageCount);
  const searchId = useId();
  useEscapeToClose(onCancel);

  const chooseTab = (id: SettingsTab) => {
    setSelected(id);
    quietly(onLastSettingsTabChange)(id);
  };
  const connection = { ...form, tokenProblem, canCancel, onCancel };
  const body = (tab: SettingsTab) => (
    <SettingsTabBody tab={tab} panel={props} connection={connection} />
  );

  const query = search.trim();
  const found = searchSettingsTabs(query);
  let content;
  if (query === '') content = body(selected);
  else if (found.length === 0)
    content = <Card className="p-6 text-sm text-om-text-muted">No settings match “{query}”.</Card>;
  else
    content = found.map((tab) => (
      <section key={tab} className="flex flex-col gap-3">
        <h2 className="font-brand text-lg text-om-text-muted">{settingsTabLabel(tab)}</h2>
        {body(tab)}
      </section>
    ));

  return (
    <div className="mx-auto flex w-full max-w-4xl flex-col gap-4 sm:flex-row">
      <div
        role="tablist"
        aria-label="Settings sections"
        className="flex shrink-0 gap-1 overflow-x-auto sm:w-48 sm:flex-col sm:overflow-visible"
      >
        {settingsTabs.map(({ id, label }) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={id === selected}
            onClick={() => chooseTab(id)}
            className={joinClasses(
              'shrink-0 rounded-om px-3 py-2 text-left font-brand text-base transition-colors',
              focusRing,
              id === selected
                ? 'bg-om-primary/15 text-om-primary'
                : 'text-om-text-muted hover:bg-om-surface-muted hover:text-om-text',
            )}
          >
            {label}
          </button>
        ))}
      </div>
      <div className="flex min-w-0 flex-1 flex-col gap-4">
        <div className="flex items-end gap-4">
          <label htmlFor={searchId} className="flex flex-1 flex-col gap-1.5 text-sm">
            <span className="font-medium text-om-text">Search settings</span>
            <input
              id={searchId}
              type="search"
              className={inputFieldClasses}
              placeholder="Find quiet hours, toast, updates…"
              value={search}
              onChange={(event) => setSearch(event.target.value)}
            />
          </label>
          <button
            type="button"
            aria-label="Close settings"
            onClick={onCancel}
            className={joinClasses(
              'inline-flex h-10 w-10 shrink-0 items-center justify-center rounded-full text-om-text-muted transition-colors hover:bg-om-surface-muted hover:text-om-text',
              focusRing,
            )}
          >
            <XIcon size={20} />
          </button>
        </div>
        {content}
      </div>
    </div>
  );
}
