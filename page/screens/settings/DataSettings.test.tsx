import { act, fireEvent, render, screen } from '@testing-library/react';
import type { Application, Message } from '../../client/types';
import type { LocalState } from '../../store/localState';
import type { BackupFiles } from './backupFiles';
import { DataSettings, type DataSettingsProps } from './DataSettings';

// 1 March 2024, 00:30 local time.
const start = new Date(2024, 2, 1, 0, 30);
const dayMs = 86_400_000;

function message(id: number, appid: number, ageDays: number): Message {
  return {
    id,
    appid,
    title: `m${id}`,
    message: '',
    priority: 5,
    date: new Date(start.getTime() - ageDays * dayMs).toISOString(),
  };
}

const apps: Application[] = [
  { id: 1, name: 'zeta', description: '', image: '' },
  { id: 2, name: 'Alpha', description: '', image: '' },
  { id: 3, name: 'unused', description: '', image: '' },
];

const emptyState: LocalState = {
  pinnedIds: new Set(),
  dismissedIds: new Set(),
  readIds: new Set(),
};

function fakeFiles(): BackupFiles & { saved: Array<[string, string]> } {
  const saved: Array<[string, string]> = [];
  return {
    saved,
    save: vi.fn(async (text: string, fileName: string) => {
      saved.push([text, fileName]);
      return { path: `/home/u/Downloads/${fileName}`, fileName };
    }),
    openDownloadsFolder: vi.fn(async () => undefined),
  };
}

function props(extra: Partial<DataSettingsProps> = {}): DataSettingsProps {
  return {
    pinnedCount: 0,
    dismissedCount: 0,
    readCount: 0,
    messages: [],
    applications: apps,
    localState: emptyState,
    retention: undefined,
    storedMessageCount: 0,
    oldestStoredDate: null,
    onDeleteMany: vi.fn(),
    onResetLocalState: vi.fn(async () => emptyState),
    onExportSettingsBackup: vi.fn(() => '{"backup":1}\n'),
    onImportSettingsBackup: vi.fn(async () => ({ newServer: null })),
    gotifyUrl: 'https://push.example.com',
    onSetRetention: vi.fn(async () => undefined),
    files: fakeFiles(),
    ...extra,
  };
}

const settle = () => act(() => vi.runAllTimersAsync());
const confirmAnswer = (answer: boolean) => vi.spyOn(window, 'confirm').mockReturnValue(answer);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(start);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('DataSettings', () => {
  it('shows the six cards in order', () => {
    render(<DataSettings {...props()} />);
    expect(screen.getAllByRole('heading').map((h) => h.textContent)).toEqual([
      'Message retention',
      'Settings backup',
      'Local data',
      'Dismissed',
      'By app',
      'By age',
    ]);
  });
});

describe('RetentionCard', () => {
  it.each([
    [1, '2024-01-05T12:00:00Z', 'Currently storing 1 message; oldest from Jan 5, 2024.'],
    [12345, null, 'Currently storing 12,345 messages; oldest from —.'],
    [0, 'not a date', 'Currently storing 0 messages; oldest from —.'],
  ])('with %s stored and oldest %s reads "%s"', (count, oldest, line) => {
    render(<DataSettings {...props({ storedMessageCount: count, oldestStoredDate: oldest })} />);
    expect(screen.getByText(/^Currently storing/)).toHaveTextContent(line);
  });

  it.each([
    [{ mode: 'days', days: 7 }, 'count', { mode: 'count', max: 5000 }],
    [{ mode: 'count', max: 500 }, 'days', { mode: 'days', days: 30 }],
    [{ mode: 'count', max: 500 }, 'count', { mode: 'count', max: 500 }],
    [{ mode: 'days', days: 7 }, 'off', { mode: 'off' }],
    [undefined, 'days', { mode: 'days', days: 30 }],
  ] as const)('from %j choosing the mode %s stores %j', (policy, mode, stored) => {
    const onSetRetention = vi.fn(async () => undefined);
    render(<DataSettings {...props({ retention: policy, onSetRetention })} />);
    fireEvent.change(screen.getByLabelText('Mode'), { target: { value: mode } });
    expect(onSetRetention).toHaveBeenCalledWith(stored);
  });

  it('offers the days or counts of the mode shown, and none for "off"', () => {
    const onSetRetention = vi.fn(async () => undefined);
    const { rerender } = render(
      <DataSettings {...props({ retention: { mode: 'days', days: 7 }, onSetRetention })} />,
    );
    const keepFor = screen.getByLabelText('Keep for') as HTMLSelectElement;
    expect(keepFor.value).toBe('7');
    expect([...keepFor.options].map((o) => o.text)).toEqual([
      '1 day',
      '7 days',
      '30 days',
      '90 days',
      '1 year',
    ]);
    fireEvent.change(keepFor, { target: { value: '365' } });
    expect(onSetRetention).toHaveBeenLastCalledWith({ mode: 'days', days: 365 });

    rerender(
      <DataSettings {...props({ retention: { mode: 'count', max: 20000 }, onSetRetention })} />,
    );
    const keepNewest = screen.getByLabelText('Keep newest') as HTMLSelectElement;
    expect(keepNewest.value).toBe('20000');
    expect([...keepNewest.options].map((o) => o.text)).toContain('50,000 messages');
    fireEvent.change(keepNewest, { target: { value: '500' } });
    expect(onSetRetention).toHaveBeenLastCalledWith({ mode: 'count', max: 500 });
    expect(screen.queryByLabelText('Keep for')).toBeNull();

    rerender(<DataSettings {...props({ retention: { mode: 'off' }, onSetRetention })} />);
    expect(screen.queryByLabelText('Keep for')).toBeNull();
    expect(screen.queryByLabelText('Keep newest')).toBeNull();
  });
});

describe('SettingsBackupCard: export', () => {
  const exportButton = () => screen.getByRole('button', { name: 'Export settings backup' });

  it('saves the backup under the local date and minute and names the file written', async () => {
    const files = fakeFiles();
    files.save = vi.fn(async (_text: string, fileName: string) => ({
      path: `/home/u/Downloads/${fileName.replace('.json', ' (1).json')}`,
      fileName: fileName.replace('.json', ' (1).json'),
    }));
    render(<DataSettings {...props({ files })} />);
    fireEvent.click(exportButton());
    await settle();
    expect(files.save).toHaveBeenCalledWith(
      '{"backup":1}\n',
      'ombrix-settings-backup-2024-03-01-0030.json',
    );
    expect(
      screen.getByText(
        'Settings backup saved as ombrix-settings-backup-2024-03-01-0030 (1).json in your Downloads folder. The Gotify client token was not included.',
      ),
    ).toHaveClass('text-om-success');

    fireEvent.click(screen.getByRole('button', { name: 'Show in folder' }));
    await settle();
    expect(files.openDownloadsFolder).toHaveBeenCalledTimes(1);
  });

  it('reports a save that failed or was cancelled, and offers no folder', async () => {
    const files = fakeFiles();
    files.save = vi.fn(async () => Promise.reject('the download was cancelled'));
    render(<DataSettings {...props({ files })} />);
    fireEvent.click(exportButton());
    await settle();
    expect(
      screen.getByText("Couldn't save the settings backup: the download was cancelled"),
    ).toHaveClass('text-om-danger');
    expect(screen.queryByText(/Settings backup saved/)).toBeNull();
    expect(screen.queryByRole('button', { name: 'Show in folder' })).toBeNull();
  });

  it.each([
    [
      'a host text',
      'the opener may only open the Downloads folder',
      "Couldn't open Downloads folder.",
    ],
    ['an error', new Error('No file manager.'), 'No file manager.'],
  ])('shows a failed "Show in folder" with %s as "%s"', async (_what, failure, shown) => {
    const files = fakeFiles();
    files.openDownloadsFolder = vi.fn(async () => Promise.reject(failure));
    render(<DataSettings {...props({ files })} />);
    fireEvent.click(exportButton());
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Show in folder' }));
    await settle();
    expect(screen.getByText(shown as string)).toHaveClass('text-om-danger');
    expect(screen.getByText(/Settings backup saved/)).toBeInTheDocument();
  });
});

describe('SettingsBackupCard: import', () => {
  const chooser = () => screen.getByTestId('settings-backup-file') as HTMLInputElement;
  const choose = (file: File) => fireEvent.change(chooser(), { target: { files: [file] } });
  const jsonFile = (text: string) => new File([text], 'backup.json', { type: 'application/json' });

  it('opens a chooser for one JSON file', () => {
    render(<DataSettings {...props()} />);
    const click = vi.spyOn(chooser(), 'click');
    fireEvent.click(screen.getByRole('button', { name: 'Import settings backup' }));
    expect(click).toHaveBeenCalled();
    expect(chooser()).toHaveAttribute('accept', 'application/json,.json');
    expect(chooser()).not.toHaveAttribute('multiple');
  });

  it('after the confirmation imports the text without its byte-order mark', async () => {
    const confirm = confirmAnswer(true);
    let finish: (value: { newServer: null }) => void = () => undefined;
    const onImportSettingsBackup = vi.fn(
      () => new Promise<{ newServer: null }>((resolve) => (finish = resolve)),
    );
    render(<DataSettings {...props({ onImportSettingsBackup })} />);
    choose(jsonFile('\uFEFF{"format":"x"}'));
    await settle();
    expect(confirm).toHaveBeenCalledWith(
      'Import this settings backup? This restores Ombrix preferences but keeps your current Gotify client token unchanged.',
    );
    expect(onImportSettingsBackup).toHaveBeenCalledWith('{"format":"x"}');
    expect(screen.getByRole('button', { name: 'Importing…' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Export settings backup' })).toBeEnabled();

    await act(async () => finish({ newServer: null }));
    expect(
      screen.getByText('Settings backup imported. Current Gotify token was preserved.'),
    ).toHaveClass('text-om-success');
    expect(screen.getByRole('button', { name: 'Import settings backup' })).toBeEnabled();
    expect(chooser().value).toBe('');
  });

  const backupText = (settings: object) =>
    JSON.stringify({ format: 'Ombrix-settings-backup', version: 1, exportedAt: '', settings });

  it.each([
    [
      'the same server',
      backupText({ gotifyUrl: 'https://push.example.com/' }),
      'Import this settings backup? This restores Ombrix preferences but keeps your current Gotify client token unchanged.',
    ],
    [
      'another server',
      backupText({ gotifyUrl: ' https://other.example ' }),
      'Import this settings backup? It points to another server, https://other.example. This restores Ombrix preferences, but the current Gotify client token is removed and not sent there; you will enter the client token for that server.',
    ],
  ])(
    'asks before importing a backup of %s, and a cancel imports nothing',
    async (_, text, asked) => {
      const confirm = confirmAnswer(false);
      const onImportSettingsBackup = vi.fn(async () => ({ newServer: null }));
      render(<DataSettings {...props({ onImportSettingsBackup })} />);
      choose(jsonFile(text));
      await settle();
      expect(confirm).toHaveBeenCalledWith(asked);
      expect(onImportSettingsBackup).not.toHaveBeenCalled();
      expect(chooser().value).toBe('');
    },
  );

  it('names the other server a backup brought, whose token was not kept', async () => {
    confirmAnswer(true);
    const onImportSettingsBackup = vi.fn(async () => ({ newServer: 'https://other.example' }));
    render(<DataSettings {...props({ onImportSettingsBackup })} />);
    choose(jsonFile('{}'));
    await settle();
    expect(
      screen.getByText(
        'Settings backup imported. It points to another server, https://other.example, so the current Gotify token was not kept; enter the client token for that server.',
      ),
    ).toBeInTheDocument();
  });

  it.each([
    ['an error', new Error('Backup version is not supported.'), 'Backup version is not supported.'],
    ['no error value', 'nope', 'Failed to import backup.'],
  ])('shows a failure with %s as "%s"', async (_what, failure, shown) => {
    confirmAnswer(true);
    const onImportSettingsBackup = vi.fn(async () => Promise.reject(failure));
    render(<DataSettings {...props({ onImportSettingsBackup })} />);
    choose(jsonFile('{}'));
    await settle();
    expect(screen.getByText(shown)).toHaveClass('text-om-danger');
    expect(chooser().value).toBe('');
  });

  it('refuses a file over the size limit before reading it', async () => {
    confirmAnswer(true);
    const onImportSettingsBackup = vi.fn(async () => ({ newServer: null }));
    render(<DataSettings {...props({ onImportSettingsBackup })} />);
    choose(jsonFile('x'.repeat(1_000_001)));
    await settle();
    expect(
      screen.getByText('Backup file is too large (1000001 bytes; max 1000000).'),
    ).toBeInTheDocument();
    expect(onImportSettingsBackup).not.toHaveBeenCalled();
  });

  it('changes nothing when the confirmation is cancelled, and clears the last export otherwise', async () => {
    const confirm = confirmAnswer(false);
    const onImportSettingsBackup = vi.fn(async () => ({ newServer: null }));
    render(<DataSettings {...props({ onImportSettingsBackup })} />);
    fireEvent.click(screen.getByRole('button', { name: 'Export settings backup' }));
    await settle();
    choose(jsonFile('{}'));
    await settle();
    expect(onImportSettingsBackup).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Show in folder' })).toBeInTheDocument();

    confirm.mockReturnValue(true);
    choose(jsonFile('{}'));
    await settle();
    expect(screen.queryByText(/Settings backup saved/)).toBeNull();
    expect(screen.queryByRole('button', { name: 'Show in folder' })).toBeNull();
  });
});

describe('LocalDataCard', () => {
  const resetButton = () => screen.getByRole('button', { name: 'Reset local state' });
  const counts = { pinnedCount: 2, dismissedCount: 3, readCount: 4 };

  it('is disabled while every count is 0', () => {
    render(<DataSettings {...props()} />);
    expect(resetButton()).toBeDisabled();
    expect(
      screen.getByText(
        'Pinned, dismissed, and unread state is stored on this device only. Currently: 0 pinned, 0 dismissed, 0 read.',
      ),
    ).toBeInTheDocument();
  });

  it('resets after the confirmation and tells what was cleared', async () => {
    const confirm = confirmAnswer(true);
    let finish: () => void = () => undefined;
    const onResetLocalState = vi.fn(
      () => new Promise<LocalState>((resolve) => (finish = () => resolve(emptyState))),
    );
    const { rerender } = render(<DataSettings {...props({ ...counts, onResetLocalState })} />);
    fireEvent.click(resetButton());
    expect(confirm).toHaveBeenCalledWith(
      'Clear all local state? This will remove 2 pinned, 3 dismissed, and 4 read markers. Your server URL and token are not affected.',
    );
    expect(screen.getByRole('button', { name: 'Resetting…' })).toBeDisabled();
    await act(async () => finish());
    rerender(<DataSettings {...props({ onResetLocalState })} />);
    expect(screen.getByText('Cleared 2 pinned, 3 dismissed, and 4 read markers.')).toHaveClass(
      'text-om-success',
    );
    expect(resetButton()).toBeDisabled();
  });

  it('does nothing when the confirmation is cancelled', () => {
    confirmAnswer(false);
    const onResetLocalState = vi.fn(async () => emptyState);
    render(<DataSettings {...props({ ...counts, onResetLocalState })} />);
    fireEvent.click(resetButton());
    expect(onResetLocalState).not.toHaveBeenCalled();
  });

  it('says when a reset failed, in place of the earlier success', async () => {
    confirmAnswer(true);
    const onResetLocalState = vi
      .fn<() => Promise<LocalState>>()
      .mockResolvedValueOnce(emptyState)
      .mockRejectedValueOnce('the settings store is unavailable');
    render(<DataSettings {...props({ ...counts, onResetLocalState })} />);
    fireEvent.click(resetButton());
    await settle();
    expect(screen.getByText(/^Cleared/)).toBeInTheDocument();
    fireEvent.click(resetButton());
    await settle();
    expect(screen.queryByText(/^Cleared/)).toBeNull();
    expect(
      screen.getByText("Couldn't reset local state: the settings store is unavailable"),
    ).toHaveClass('text-om-danger');
    expect(resetButton()).toBeEnabled();
  });
});

describe('ServerCleanupCards', () => {
  const messages = [
    message(10, 1, 100),
    message(9, 2, 40),
    message(8, 1, 10),
    { ...message(7, 2, 0), date: new Date(start.getTime() + dayMs).toISOString() },
    { ...message(6, 1, 0), date: 'yesterday' },
    message(5, 4, 200),
  ];
  const localState: LocalState = { ...emptyState, dismissedIds: new Set([8, 10, 99]) };
  const button = (name: RegExp) => screen.getByRole('button', { name });

  it('hands the ids of each clean-up to the controller in list order', () => {
    const onDeleteMany = vi.fn();
    render(<DataSettings {...props({ messages, localState, onDeleteMany })} />);

    fireEvent.click(button(/^Delete dismissed/));
    expect(onDeleteMany).toHaveBeenLastCalledWith([10, 8]);

    // Older than 30 days: a date in the future or that reads as no time never counts.
    fireEvent.click(button(/^Delete older messages \(3\)/));
    expect(onDeleteMany).toHaveBeenLastCalledWith([10, 9, 5]);
    fireEvent.change(screen.getByLabelText('Age'), { target: { value: '90' } });
    fireEvent.click(button(/^Delete older messages \(2\)/));
    expect(onDeleteMany).toHaveBeenLastCalledWith([10, 5]);

    expect(button(/^Delete app messages \(0\)/)).toBeDisabled();
    fireEvent.change(screen.getByLabelText('App'), { target: { value: '1' } });
    fireEvent.click(button(/^Delete app messages \(3\)/));
    expect(onDeleteMany).toHaveBeenLastCalledWith([10, 8, 6]);
    fireEvent.change(screen.getByLabelText('App'), { target: { value: '' } });
    expect(button(/^Delete app messages \(0\)/)).toBeDisabled();
  });

  it('offers only listed applications with loaded messages, by name', () => {
    render(<DataSettings {...props({ messages })} />);
    const options = [...(screen.getByLabelText('App') as HTMLSelectElement).options];
    expect(options.map((o) => o.text)).toEqual(['Select app', 'Alpha', 'zeta']);
    expect(button(/^Delete dismissed \(0\)/)).toBeDisabled();
  });
});
