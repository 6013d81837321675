import type { FormEvent } from 'react';
import { Button, Card, Input } from '../../ui';
import { maskToken, sendsTokenUnencrypted, type ConnectionTestStatus } from './connectionForm';

export interface ConnectionSettingsProps {
  gotifyUrl: string;
  setGotifyUrl(text: string): void;
  clientToken: string;
  setClientToken(text: string): void;
  tokenFocused: boolean;
  setTokenFocused(focused: boolean): void;
  status: ConnectionTestStatus;
  saving: boolean;
  /** Why the last save failed, until an edit, a test or the next save. */
  saveError: string | null;
  /** What a save of the typed server removes, while it names another one. */
  serverChange: string | null;
  /** Why the token cannot be read from or written to the keyring. */
  tokenProblem: string | null;
  canCancel: boolean;
  onSubmit(): void;
  onTest(): void;
  onCancel(): void;
}

function StatusLine({ status }: { status: ConnectionTestStatus }) {
  if (status.kind === 'ok')
    return (
      <p className="text-sm text-om-success">
        Connected to Gotify v{status.version} at {status.host} (
        {status.checkedAt.toLocaleTimeString()}). The client token was accepted.
      </p>
    );
  if (status.kind === 'refused')
    return (
      <p className="text-sm text-om-danger">
        Gotify v{status.version} at {status.host} answered but refused the client token (
        {status.checkedAt.toLocaleTimeString()}).
      </p>
    );
  if (status.kind === 'error') return <p className="text-sm text-om-danger">{status.message}</p>;
  return null;
}

/** The server URL and client token form, with its test and save. */
export function ConnectionSettings({
  gotifyUrl,
  setGotifyUrl,
  clientToken,
  setClientToken,
  tokenFocused,
  setTokenFocused,
  status,
  saving,
  saveError,
  serverChange,
  tokenProblem,
  canCancel,
  onSubmit,
  onTest,
  onCancel,
}: ConnectionSettingsProps) {
  const testing = status.kind === 'testing';
  const showToken = tokenFocused || clientToken === '';
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSubmit();
  };
  return (
    <Card>
      <form className="flex flex-col gap-4 p-6" onSubmit={submit}>
        <div>
          <h2 className="text-lg font-semibold text-om-text">Gotify connection</h2>
          <p className="mt-1 text-sm text-om-text-muted">
            Use a Gotify <strong>client token</strong>. The token is kept in your desktop keyring,
            never in settings.json, and never logged in full.
          </p>
        </div>
        <Input
          label="Server URL"
          value={gotifyUrl}
          placeholder="https://gotify.home.lan"
          hint="HTTP or HTTPS. Include scheme; trailing slash is fine."
          autoComplete="off"
          spellCheck={false}
          onChange={(event) => setGotifyUrl(event.target.value)}
        />
        {serverChange !== null ? <p className="text-sm text-om-warning">{serverChange}</p> : null}
        {sendsTokenUnencrypted(gotifyUrl) ? (
          <p className="text-sm text-om-warning">
            This address uses plain http:// to another computer: the client token travels
            unencrypted. Use https:// unless you trust every network in between.
          </p>
        ) : null}
        <Input
          label="Client token"
          value={showToken ? clientToken : maskToken(clientToken)}
          placeholder={'C' + 'x'.repeat(14)}
          hint="Masked after blur. Last 4 characters remain visible."
          autoComplete="off"
          spellCheck={false}
          onFocus={() => setTokenFocused(true)}
          onBlur={() => setTokenFocused(false)}
          onChange={(event) => {
            setTokenFocused(true);
            setClientToken(event.target.value);
          }}
        />
        {tokenProblem !== null ? <p className="text-sm text-om-danger">{tokenProblem}</p> : null}
        <StatusLine status={status} />
        {saveError !== null ? (
          <p className="text-sm text-om-danger">Could not save: {saveError}</p>
        ) : null}
        <div className="mt-2 flex flex-wrap items-center justify-between gap-2">
          <Button
            type="button"
            variant="secondary"
            disabled={testing || gotifyUrl === '' || clientToken === ''}
            onClick={onTest}
          >
            {testing ? 'Testing…' : 'Test connection'}
          </Button>
          <div className="flex gap-2">
            {canCancel ? (
              <Button type="button" variant="ghost" onClick={onCancel}>
                Cancel
              </Button>
            ) : null}
            <Button type="submit" disabled={saving}>
              {saving ? 'Saving…' : 'Save'}
            </Button>
          </div>
        </div>
      </form>
    </Card>
  );
}
