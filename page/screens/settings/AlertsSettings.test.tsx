import { act, fireEvent, screen, within } from '@testing-library/react';
import { FakeAudioContext } from '../../notify/audio.fixture';
import { SoundPlayer } from '../../notify/soundPlayer';
import { muteForever } from '../../store/appMutes';
import type { NotificationSound } from '../../store/notificationSound';
import { AlertsSettings, type AlertsSettingsProps } from './AlertsSettings';
import { fakeServices, panelProps, renderWithServices } from './settingsServices.fixture';

const noon = new Date(2024, 4, 1, 12, 0);

function renderAlerts(overrides: Partial<AlertsSettingsProps> = {}, services = fakeServices()) {
  const props: AlertsSettingsProps = { ...panelProps(), ...overrides };
  return { props, ...renderWithServices(<AlertsSettings {...props} />, services) };
}

const card = (title: string) =>
  screen.getByRole('heading', { name: title }).closest('.rounded-om') as HTMLElement;

/** A promise the test settles. */
function pending() {
  let settle: () => void = () => undefined;
  const promise = new Promise<void>((resolve) => (settle = resolve));
  return { promise, settle };
}

describe('QuietHoursCard', () => {
  const times = () =>
    within(card('Quiet hours'))
      .getAllByDisplayValue(/\d\d:\d\d/)
      .map((input) => (input as HTMLInputElement).value);

  it('shows 22:00 to 08:00 not enabled when none are stored, and stores nothing just for that', () => {
    const { props } = renderAlerts({ quietHours: undefined });
    expect(screen.getByRole('checkbox', { name: 'Enabled' })).not.toBeChecked();
    expect(times()).toEqual(['22:00', '08:00']);
    expect(props.onQuietHoursChange).not.toHaveBeenCalled();
  });

  it('stores the defaults enabled when the box is ticked', async () => {
    const { props } = renderAlerts({ quietHours: undefined });
    await act(async () => fireEvent.click(screen.getByRole('checkbox', { name: 'Enabled' })));
    expect(props.onQuietHoursChange).toHaveBeenCalledWith({
      enabled: true,
      start: '22:00',
      end: '08:00',
    });
  });

  it('says they are active only once the gate has them: after the ticked record is stored', async () => {
    const lateEvening = fakeServices({ now: () => new Date(2024, 4, 1, 23, 30) });
    const { props, rerender } = renderAlerts({ quietHours: undefined }, lateEvening);
    await act(async () => fireEvent.click(screen.getByRole('checkbox', { name: 'Enabled' })));
    expect(screen.queryByText(/Currently active/)).not.toBeInTheDocument();
    rerender(
      <AlertsSettings {...props} quietHours={{ enabled: true, start: '22:00', end: '08:00' }} />,
    );
    expect(screen.getByText(/Currently active until/)).toBeInTheDocument();
  });

  it('saves a time when its field is left, not while typing', async () => {
    const { props } = renderAlerts({
      quietHours: { enabled: true, start: '21:00', end: '07:00' },
    });
    const start = screen.getByLabelText('Start');
    fireEvent.change(start, { target: { value: '23:15' } });
    expect(props.onQuietHoursChange).not.toHaveBeenCalled();
    await act(async () => {
      fireEvent.blur(start);
      fireEvent.blur(screen.getByLabelText('End'));
    });
    expect(props.onQuietHoursChange).toHaveBeenNthCalledWith(1, {
      enabled: true,
      start: '23:15',
      end: '07:00',
    });
    expect(props.onQuietHoursChange).toHaveBeenCalledTimes(2);
  });

  it.each([
    [new Date(2024, 4, 1, 23, 30), { enabled: true, start: '22:00', end: '08:00' }, true],
    [new Date(2024, 4, 1, 12, 0), { enabled: true, start: '22:00', end: '08:00' }, false],
    [new Date(2024, 4, 1, 23, 30), { enabled: false, start: '22:00', end: '08:00' }, false],
    [new Date(2024, 4, 1, 23, 30), undefined, false],
  ])('at %s with %j says whether they are active: %s', (now, quietHours, active) => {
    renderAlerts({ quietHours }, fakeServices({ now: () => now }));
    const until = new Date(2024, 4, 2, 8, 0).toLocaleTimeString(undefined, {
      hour: 'numeric',
      minute: '2-digit',
    });
    const note = screen.queryByText(`Currently active until ${until}.`);
    if (active) expect(note).toHaveClass('text-om-warning');
    else expect(note).not.toBeInTheDocument();
  });
});

describe('MutedAppsCard', () => {
  const applications = [
    { id: 1, name: 'Backups', description: '', image: '' },
    { id: 2, name: 'Weather', description: '', image: '' },
  ];

  it('lists the running mutes, soonest first, and hides expired ones', () => {
    const inTwoHours = noon.getTime() + 2 * 3600_000;
    const { props } = renderAlerts({
      applications,
      appMutes: {
        '1': muteForever,
        '2': inTwoHours,
        '7': noon.getTime() + 3600_000,
        '9': noon.getTime() - 1,
      },
    });
    const rows = within(card('Muted apps')).getAllByRole('listitem');
    const until = new Date(inTwoHours).toLocaleString(undefined, {
      month: 'short',
      day: 'numeric',
      hour: '2-digit',
      minute: '2-digit',
    });
    expect(rows.map((row) => row.textContent)).toEqual([
      expect.stringMatching(/^app #7Muted until /),
      `WeatherMuted until ${until}Unmute`,
      'BackupsMuted foreverUnmute',
    ]);
    fireEvent.click(within(rows[2]).getByRole('button', { name: 'Unmute' }));
    expect(props.onUnmuteApp).toHaveBeenCalledWith(1);
  });

  it('draws nothing without a running mute', () => {
    renderAlerts({ appMutes: { '3': noon.getTime() } });
    expect(screen.queryByRole('heading', { name: 'Muted apps' })).not.toBeInTheDocument();
  });
});

describe('NotificationSoundCard', () => {
  function playerWithFakeAudio() {
    const contexts: FakeAudioContext[] = [];
    const player = new SoundPlayer({
      createAudioContext: () => {
        const context = new FakeAudioContext('running');
        contexts.push(context);
        return context;
      },
      timers: { setTimeout: () => 0, clearTimeout: () => undefined },
    });
    return { contexts, playSound: player.play.bind(player) };
  }

  it.each([
    [{ enabled: false, volume: 45, mode: 'critical-only', preset: 'soft' }, 1],
    [{ enabled: true, volume: 0, mode: 'all', preset: 'chime' }, 0],
  ] as const)('the test of %j plays %i sound', async (sound, played) => {
    const { contexts, playSound } = playerWithFakeAudio();
    renderAlerts({ notificationSound: sound }, fakeServices({ playSound }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Test sound' })));
    expect(contexts.length).toBe(played);
    expect(contexts.every((c) => c.oscillators.length > 0)).toBe(true);
  });

  it('reads "Playing…" until the sound call ends, whatever a save does', async () => {
    const sound = pending();
    const save = pending();
    renderAlerts(
      { onNotificationSoundChange: vi.fn(() => save.promise) },
      fakeServices({ playSound: () => sound.promise }),
    );
    fireEvent.click(screen.getByRole('button', { name: 'Reset sound defaults' }));
    expect(screen.getByRole('button', { name: 'Reset sound defaults' })).toBeDisabled();
    fireEvent.click(screen.getByRole('button', { name: 'Test sound' }));
    expect(screen.getByRole('button', { name: 'Playing…' })).toBeDisabled();
    await act(async () => sound.settle());
    expect(screen.getByRole('button', { name: 'Test sound' })).toBeEnabled();
    await act(async () => save.settle());
  });

  it('reports whole normalised records, one field at a time', async () => {
    const stored = { enabled: true, volume: 80, mode: 'bogus', preset: 'alert' };
    const { props } = renderAlerts({ notificationSound: stored as unknown as NotificationSound });
    expect(screen.getByRole('option', { name: 'Alert' })).toHaveProperty('selected', true);
    await act(async () =>
      fireEvent.change(screen.getByLabelText('Play for'), {
        target: { value: 'high-and-critical' },
      }),
    );
    expect(props.onNotificationSoundChange).toHaveBeenCalledWith({
      enabled: true,
      volume: 80,
      mode: 'high-and-critical',
      preset: 'alert',
    });
  });

  it('keeps the volume slider live during a save, showing and saving the latest value', async () => {
    const saves: Array<ReturnType<typeof pending>> = [];
    const onNotificationSoundChange = vi.fn((_sound: NotificationSound) => {
      saves.push(pending());
      return saves[saves.length - 1].promise;
    });
    const { props, rerender } = renderAlerts({ onNotificationSoundChange });
    const slider = screen.getByRole('slider');
    fireEvent.change(slider, { target: { value: '50' } });
    expect(slider).toBeEnabled();
    expect(screen.getByRole('checkbox', { name: 'Enable notification sound' })).toBeDisabled();
    fireEvent.change(slider, { target: { value: '60' } });
    expect(screen.getByText('Volume: 60%')).toBeInTheDocument();
    expect(onNotificationSoundChange.mock.calls.map(([s]) => s.volume)).toEqual([50, 60]);

    await act(async () => saves[0].settle());
    expect(slider).toHaveValue('60');
    const saved = { enabled: false, volume: 60, mode: 'all', preset: 'chime' } as const;
    rerender(<AlertsSettings {...props} notificationSound={saved} />);
    await act(async () => saves[1].settle());
    expect(slider).toHaveValue('60');
    expect(screen.getByRole('checkbox', { name: 'Enable notification sound' })).toBeEnabled();
  });
});

describe('native notifications', () => {
  it('shows the permission card only with native notifications, and asks on request', async () => {
    const request = pending();
    const services = fakeServices({
      requestNotificationPermission: () => request.promise.then(() => 'granted' as const),
    });
    const { rerender, props } = renderAlerts({}, services);
    expect(screen.queryByRole('heading', { name: 'Native notifications' })).toBeNull();
    rerender(<AlertsSettings {...props} useNativeNotifications />);
    expect(screen.getByText('Checking notification permission…')).toBeInTheDocument();
    fireEvent.click(await screen.findByRole('button', { name: 'Request permission' }));
    expect(screen.getByRole('button', { name: 'Requesting…' })).toBeDisabled();
    await act(async () => request.settle());
    expect(screen.getByText(/^Granted — toasts will appear/)).toHaveClass('text-om-success');
    expect(screen.getByText(/^OS native path uses/)).toBeInTheDocument();
  });

  it('reports the style box', async () => {
    const { props } = renderAlerts();
    const box = screen.getByRole('checkbox', { name: /Use OS native notifications/ });
    await act(async () => fireEvent.click(box));
    expect(props.onUseNativeNotificationsChange).toHaveBeenCalledWith(true);
  });
});

describe('the native notifications card', () => {
  it.each([
    ['granted', /^Granted/, 'text-om-success', false],
    [
      'unavailable',
      /^No notification service is running on this desktop/,
      'text-om-warning',
      false,
    ],
    ['denied', /^Denied\./, 'text-om-danger', false],
    ['default', /not yet enabled/, 'text-om-text-muted', true],
  ] as const)('says what "%s" means', async (state, text, tone, offersRequest) => {
    const services = fakeServices({ notificationPermissionState: async () => state });
    renderAlerts({ useNativeNotifications: true }, services);
    expect(await screen.findByText(text)).toHaveClass(tone);
    const request = screen.queryByRole('button', { name: 'Request permission' });
    if (offersRequest) expect(request).toBeInTheDocument();
    else expect(request).toBeNull();
  });
});
