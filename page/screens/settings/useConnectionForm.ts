import { useEffect, useRef, useState } from 'react';
import type { Settings } from '../../store/settings';
import type { SettingsPanelProps } from '../../sync/screenProps';
import { errorMessage } from '../../sync/errorMessage';
import {
  missingConnectionText,
  testConnection,
  testFailed,
  type ConnectionTestStatus,
} from './connectionForm';
import { serverChangeNotice } from './serverChange';
import type { ConnectionSettingsProps } from './ConnectionSettings';
import { useSettingsServices } from './settingsServices';

/**
 * The Connection form's texts and test state, held by the panel so that they survive switching
 * tabs and searching; taken from the settings once, when the panel opens.
 */
export function useConnectionForm(
  initial: Settings,
  onSave: SettingsPanelProps['onSave'],
  storedMessageCount: number,
): Omit<ConnectionSettingsProps, 'tokenProblem' | 'canCancel' | 'onCancel'> {
  const { http, now } = useSettingsServices();
  const [gotifyUrl, setGotifyUrl] = useState(initial.gotifyUrl);
  const [clientToken, setClientToken] = useState(initial.clientToken);
  const [tokenFocused, setTokenFocused] = useState(false);
  const [status, setStatus] = useState<ConnectionTestStatus>({ kind: 'idle' });
  const [saving, setSaving] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  // A failure text speaks of the texts as they were for its test or save: an edit, a new test or a
  // new save takes it away. A success stays, as the last thing a test found.
  const dropFailures = () => {
    setSaveError(null);
    setStatus((shown) => (testFailed(shown) ? { kind: 'idle' } : shown));
  };

  const onTest = async () => {
    setSaveError(null);
    setStatus({ kind: 'testing' });
    const result = await testConnection(gotifyUrl, clientToken, http, now);
    if (mounted.current) setStatus(result);
  };

  const onSubmit = async () => {
    if (saving) return;
    dropFailures();
    const missing = missingConnectionText(gotifyUrl, clientToken);
    setSaveError(missing);
    if (missing !== null) return;
    setSaving(true);
    try {
      await onSave({ gotifyUrl: gotifyUrl.trim(), clientToken });
    } catch (error) {
      if (mounted.current) setSaveError(errorMessage(error));
    } finally {
      if (mounted.current) setSaving(false);
    }
  };

  return {
    gotifyUrl,
    setGotifyUrl: (text) => {
      setGotifyUrl(text);
      dropFailures();
    },
    clientToken,
    setClientToken: (text) => {
      setClientToken(text);
      dropFailures();
    },
    tokenFocused,
    setTokenFocused,
    status,
    saving,
    saveError,
    serverChange: serverChangeNotice(initial.gotifyUrl, gotifyUrl, storedMessageCount),
    onTest: () => void onTest(),
    onSubmit: () => void onSubmit(),
  };
}
