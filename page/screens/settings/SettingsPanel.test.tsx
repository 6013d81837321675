import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { useLayoutEffect, useState } from 'react';
import { flushSync } from 'react-dom';
import { respond } from '../../client/response.fixture';
import type { SettingsPanelProps } from '../../sync/screenProps';
import { ShortcutHelp } from '../ShortcutHelp';
import { SettingsPanel } from './SettingsPanel';
import { fakeServices, panelProps, renderWithServices } from './settingsServices.fixture';

const tab = (name: string) => screen.getByRole('tab', { name });
const field = (name: string) => screen.getByRole('textbox', { name }) as HTMLInputElement;
const search = (text: string) =>
  fireEvent.change(screen.getByRole('searchbox', { name: 'Search settings' }), {
    target: { value: text },
  });

function renderPanel(overrides: Partial<SettingsPanelProps> = {}, services = fakeServices()) {
  const props = panelProps(overrides);
  return { props, ...renderWithServices(<SettingsPanel {...props} />, services) };
}

describe('SettingsPanel tabs', () => {
  it.each([
    ['popup', 'Popup'],
    ['nonsense', 'Connection'],
    [undefined, 'Connection'],
  ])('opens on the stored tab %j as %j', (stored, label) => {
    renderPanel({ initial: { ...panelProps().initial, lastSettingsTab: stored as never } });
    expect(tab(label)).toHaveAttribute('aria-selected', 'true');
  });

  it('saves the clicked tab every time, also the one already selected', () => {
    const { props } = renderPanel();
    fireEvent.click(tab('Appearance'));
    fireEvent.click(tab('Appearance'));
    expect(props.onLastSettingsTabChange).toHaveBeenNthCalledWith(1, 'appearance');
    expect(props.onLastSettingsTabChange).toHaveBeenNthCalledWith(2, 'appearance');
    expect(screen.getByRole('heading', { name: 'Appearance' })).toBeInTheDocument();
  });

  it('searches across tabs in table order and keeps the selection apart', () => {
    renderPanel();
    search(' TOAST ');
    const headings = screen
      .getAllByRole('heading', { level: 2 })
      .filter((h) => h.classList.contains('font-brand'))
      .map((h) => h.textContent);
    expect(headings).toEqual(['Alerts', 'Popup']);
    fireEvent.click(tab('About'));
    expect(screen.getByRole('heading', { name: 'Notification style' })).toBeInTheDocument();

    search('Wibble ');
    expect(screen.getByText('No settings match “Wibble”.')).toBeInTheDocument();
    search('   ');
    expect(screen.queryByText(/No settings match/)).not.toBeInTheDocument();
    expect(screen.queryByRole('heading', { name: 'Gotify connection' })).not.toBeInTheDocument();
  });

  it('keeps the form texts across tabs and searches', () => {
    renderPanel();
    fireEvent.change(field('Server URL'), { target: { value: 'https://other.lan' } });
    fireEvent.click(tab('Popup'));
    search('gotify');
    expect(field('Server URL').value).toBe('https://other.lan');
  });
});

describe('SettingsPanel closing', () => {
  it('closes on Escape from anywhere, and with the close button, even without Cancel', () => {
    const { props } = renderPanel({ canCancel: false });
    expect(screen.queryByRole('button', { name: 'Cancel' })).not.toBeInTheDocument();
    const escape = fireEvent.keyDown(field('Server URL'), { key: 'Escape' });
    expect(escape).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: 'Close settings' }));
    expect(props.onCancel).toHaveBeenCalledTimes(2);
  });

  it('leaves an Escape that another layer handled', () => {
    const { props } = renderPanel();
    const event = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    event.preventDefault();
    window.dispatchEvent(event);
    expect(props.onCancel).not.toHaveBeenCalled();
  });

  // The shell closes the help from its own window listener, which may run before the panel's.
  function PanelUnderHelp(props: SettingsPanelProps) {
    const [helpOpen, setHelpOpen] = useState(true);
    const [closeHelp] = useState(() => () => setHelpOpen(false));
    return (
      <>
        <EscapeCloser onEscape={closeHelp} />
        <SettingsPanel {...props} />
        {helpOpen ? <ShortcutHelp onClose={() => setHelpOpen(false)} /> : null}
      </>
    );
  }
  function EscapeCloser({ onEscape }: { onEscape(): void }) {
    useLayoutEffect(() => {
      const close = (event: KeyboardEvent) => {
        if (event.key === 'Escape' && document.querySelector('[data-shortcut-help]'))
          flushSync(onEscape);
      };
      window.addEventListener('keydown', close);
      return () => window.removeEventListener('keydown', close);
    }, [onEscape]);
    return null;
  }

  it('with the shortcut help open, the first Escape closes only the help', () => {
    const props = panelProps();
    renderWithServices(<PanelUnderHelp {...props} />);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(props.onCancel).not.toHaveBeenCalled();
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(props.onCancel).toHaveBeenCalledTimes(1);
  });
});

describe('SettingsPanel connection form', () => {
  it('masks the token unless it has the focus', () => {
    renderPanel();
    const token = field('Client token');
    expect(token.value).toBe('•••••••••••klmn');
    fireEvent.focus(token);
    expect(token.value).toBe('Cabcdefghijklmn');
    fireEvent.change(token, { target: { value: 'Cnew' } });
    fireEvent.blur(token);
    expect(token.value).toBe('••••');
    fireEvent.focus(token);
    fireEvent.change(token, { target: { value: '' } });
    fireEvent.blur(token);
    expect(token.value).toBe('');
    expect(token).toHaveAttribute('placeholder', 'Cxxxxxxxxxxxxxx');
  });

  const versionThen = (applications: number) =>
    vi.fn(async (url: string) =>
      url.endsWith('/version') ? respond(200, '{"version":"2.6.1"}') : respond(applications, '[]'),
    );

  it('says how many stored messages a save of another server removes', () => {
    renderPanel({ storedMessageCount: 42 });
    const notice = /removes the 42 stored messages/;
    fireEvent.change(field('Server URL'), { target: { value: 'https://elsewhere.lan' } });
    expect(screen.getByText(notice)).toBeInTheDocument();
    fireEvent.change(field('Server URL'), {
      target: { value: `${panelProps().initial.gotifyUrl}/` },
    });
    expect(screen.queryByText(notice)).not.toBeInTheDocument();
  });

  it('tests the texts as typed and shows the server it reached', async () => {
    const http = versionThen(200);
    const services = fakeServices({ http, now: () => new Date(2024, 4, 1, 9, 5, 7) });
    renderPanel({}, services);
    fireEvent.change(field('Server URL'), { target: { value: ' https://gotify.lan:8443 ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Test connection' }));
    expect(screen.getByRole('button', { name: 'Testing…' })).toBeDisabled();
    const time = new Date(2024, 4, 1, 9, 5, 7).toLocaleTimeString();
    expect(
      await screen.findByText(
        `Connected to Gotify v2.6.1 at gotify.lan:8443 (${time}). The client token was accepted.`,
      ),
    ).toHaveClass('text-om-success');
    expect(http).toHaveBeenCalledWith('https://gotify.lan:8443/version', expect.anything());
  });

  it('says the server answered but refused the token', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const services = fakeServices({
      http: versionThen(401),
      now: () => new Date(2024, 4, 1, 9, 5),
    });
    renderPanel({}, services);
    fireEvent.click(screen.getByRole('button', { name: 'Test connection' }));
    const time = new Date(2024, 4, 1, 9, 5).toLocaleTimeString();
    expect(
      await screen.findByText(
        `Gotify v2.6.1 at gotify.lan answered but refused the client token (${time}).`,
      ),
    ).toHaveClass('text-om-danger');
    vi.restoreAllMocks();
  });

  it('shows a test failure, and disables the test for empty texts only', async () => {
    renderPanel({ initial: { ...panelProps().initial, gotifyUrl: '' } });
    const test = screen.getByRole('button', { name: 'Test connection' });
    expect(test).toBeDisabled();
    fireEvent.change(field('Server URL'), { target: { value: '   ' } });
    fireEvent.click(test);
    expect(await screen.findByText('Gotify URL is required.')).toHaveClass('text-om-danger');
  });

  it('saves the trimmed URL with the token as typed, and shows a failed save', async () => {
    let fail: (error: unknown) => void = () => undefined;
    const onSave = vi.fn(
      () =>
        new Promise<void>((_, reject) => {
          fail = reject;
        }),
    );
    renderPanel({ onSave });
    fireEvent.change(field('Server URL'), { target: { value: '  https://gotify.lan/  ' } });
    fireEvent.focus(field('Client token'));
    fireEvent.change(field('Client token'), { target: { value: ' Ctok ' } });
    fireEvent.keyDown(field('Client token'), { key: 'Enter' });
    fireEvent.submit(field('Client token'));
    expect(onSave).toHaveBeenCalledWith({
      gotifyUrl: 'https://gotify.lan/',
      clientToken: ' Ctok ',
    });
    expect(screen.getByRole('button', { name: 'Saving…' })).toBeDisabled();
    await act(async () => fail(new Error('keyring is locked')));
    expect(screen.getByText('Could not save: keyring is locked')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Save' })).toBeEnabled();
    expect(field('Server URL').value).toBe('  https://gotify.lan/  ');
  });

  it.each([
    ['', '', 'Gotify URL and client token are required.'],
    ['   ', 'Ctok', 'Gotify URL is required.'],
    ['https://gotify.lan', ' ', 'Gotify client token is required.'],
  ])('does not save %j with token %j but says %j', (url, token, missing) => {
    const { props } = renderPanel();
    fireEvent.change(field('Server URL'), { target: { value: url } });
    fireEvent.focus(field('Client token'));
    fireEvent.change(field('Client token'), { target: { value: token } });
    fireEvent.submit(field('Client token'));
    expect(props.onSave).not.toHaveBeenCalled();
    expect(screen.getByText(`Could not save: ${missing}`)).toHaveClass('text-om-danger');
  });

  it('shows why the token cannot be kept, and warns of plain http to another computer', () => {
    renderPanel({ tokenProblem: 'No keyring is running.' });
    expect(screen.getByText('No keyring is running.')).toBeInTheDocument();
    expect(screen.queryByText(/travels unencrypted/)).not.toBeInTheDocument();
    fireEvent.change(field('Server URL'), { target: { value: 'http://192.168.1.4' } });
    expect(screen.getByText(/travels unencrypted/)).toBeInTheDocument();
    fireEvent.change(field('Server URL'), { target: { value: 'http://localhost:8080' } });
    expect(screen.queryByText(/travels unencrypted/)).not.toBeInTheDocument();
  });

  it('says the token lives in the keyring', () => {
    renderPanel();
    expect(screen.getByText(/kept in your desktop keyring, never in settings.json/)).toBeVisible();
  });
});

describe('SettingsPanel appearance', () => {
  it('marks the chosen theme and reports every click', () => {
    const { props } = renderPanel({
      themePreference: 'dark',
      initial: { ...panelProps().initial, lastSettingsTab: 'appearance' },
    });
    const card = screen.getByRole('heading', { name: 'Appearance' }).closest('div')!.parentElement!;
    const dark = within(card).getByRole('button', { name: /Dark/ });
    expect(dark).toHaveAttribute('aria-pressed', 'true');
    expect(within(card).getByRole('button', { name: /Light/ })).toHaveAttribute(
      'aria-pressed',
      'false',
    );
    fireEvent.click(dark);
    fireEvent.click(within(card).getByRole('button', { name: /System/ }));
    expect(props.onThemeChange).toHaveBeenNthCalledWith(1, 'dark');
    expect(props.onThemeChange).toHaveBeenNthCalledWith(2, 'system');
  });
});

describe('SettingsPanel failure texts', () => {
  const testButton = () => screen.getByRole('button', { name: 'Test connection' });
  const edits = {
    'an edit of the URL': () =>
      fireEvent.change(field('Server URL'), { target: { value: 'https://x.lan' } }),
    'an edit of the token': () => {
      fireEvent.focus(field('Client token'));
      fireEvent.change(field('Client token'), { target: { value: 'Cother' } });
    },
  };
  // Each answers by one route: /version first, then the applications for the token.
  const answers = {
    refused: async () => respond(401, ''),
    accepted: async (url: string) =>
      url.endsWith('/version') ? respond(200, '{"version":"2.6.1"}') : respond(200, '[]'),
  };
  const fakeServer = (route: keyof typeof answers) => {
    let current = answers[route];
    return {
      http: (url: string) => current(url),
      answer: (next: keyof typeof answers) => (current = answers[next]),
    };
  };

  beforeEach(() => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  });
  afterEach(() => {
    vi.restoreAllMocks();
  });

  it.each([
    ...Object.entries(edits),
    ['a new save', () => fireEvent.submit(field('Client token'))],
  ] as const)("a failed test's text goes with %s", async (_, clear) => {
    const server = fakeServer('refused');
    renderPanel({}, fakeServices({ http: server.http }));
    fireEvent.click(testButton());
    const failure = 'Invalid or unauthorized Gotify client token.';
    await waitFor(() => expect(screen.getByText(failure)).toBeVisible());
    await act(async () => clear());
    expect(screen.queryByText(failure)).not.toBeInTheDocument();
  });

  it.each([...Object.entries(edits), ['a new test', () => fireEvent.click(testButton())]] as const)(
    "a failed save's text goes with %s",
    async (_, clear) => {
      const server = fakeServer('accepted');
      const onSave = vi.fn(async () => {
        throw new Error('keyring is locked');
      });
      renderPanel({ onSave }, fakeServices({ http: server.http }));
      fireEvent.submit(field('Client token'));
      const failure = 'Could not save: keyring is locked';
      expect(await screen.findByText(failure)).toBeVisible();
      await act(async () => clear());
      expect(screen.queryByText(failure)).not.toBeInTheDocument();
    },
  );

  it('a save refused for a missing URL, the URL typed, a good test: only the success shows', async () => {
    renderPanel({}, fakeServices({ http: fakeServer('accepted').http }));
    fireEvent.change(field('Server URL'), { target: { value: '' } });
    fireEvent.submit(field('Client token'));
    const missing = 'Could not save: Gotify URL is required.';
    expect(screen.getByText(missing)).toBeVisible();
    fireEvent.change(field('Server URL'), { target: { value: 'https://gotify.lan' } });
    expect(screen.queryByText(missing)).not.toBeInTheDocument();
    fireEvent.click(testButton());
    expect(await screen.findByText(/^Connected to Gotify v2\.6\.1 at gotify\.lan/)).toBeVisible();
    expect(screen.queryByText(/Could not save/)).not.toBeInTheDocument();
  });

  it('a new save that fails shows its own text only, and a success stays through an edit', async () => {
    const server = fakeServer('accepted');
    const onSave = vi.fn(async () => {
      throw new Error('keyring is locked');
    });
    renderPanel({ onSave }, fakeServices({ http: server.http }));
    fireEvent.click(testButton());
    const success = /^Connected to Gotify v2\.6\.1 at gotify\.lan/;
    expect(await screen.findByText(success)).toBeVisible();
    edits['an edit of the URL']();
    expect(screen.getByText(success)).toBeVisible();

    server.answer('refused');
    fireEvent.click(testButton());
    const refused = 'Invalid or unauthorized Gotify client token.';
    expect(await screen.findByText(refused)).toBeVisible();
    fireEvent.submit(field('Client token'));
    expect(await screen.findByText('Could not save: keyring is locked')).toBeVisible();
    expect(screen.queryByText(refused)).not.toBeInTheDocument();
  });
});
