import { installFakeHost, type FakeHost } from '@framework/testing';
import { act, fireEvent, render, screen } from '@testing-library/react';
import packageJson from '../../../package.json';
import { buildCommit, buildTime } from '../../buildInfo';
import { AboutSettings } from './AboutSettings';

const start = new Date(2024, 4, 6, 14, 5, 9);

let host: FakeHost;
let warn: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(start);
  host = installFakeHost();
  warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  host.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const settle = () => act(() => vi.runAllTimersAsync());
const checkButton = () => screen.getByRole('button', { name: /Check for updates|Working…/ });

/** An answer the test gives later. */
function later<T>() {
  let resolve: (value: T) => void = () => undefined;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve: (value: T) => resolve(value) };
}

const offer = (extra: Record<string, unknown> = {}) => ({
  rid: 7,
  version: '0.3.23',
  currentVersion: packageJson.version,
  body: 'Faster start.\nFewer bugs.',
  date: '2024-05-01T00:00:00Z',
  ...extra,
});

describe('AboutBuildCard', () => {
  it('names the version from package.json, the commit and the local build time', () => {
    render(<AboutSettings />);
    const line = screen.getByText(/^Version/);
    expect(line).toHaveTextContent(
      `Version ${packageJson.version} · commit ${buildCommit} · built ${new Date(buildTime).toLocaleString()}`,
    );
    expect(buildCommit).toMatch(/^[0-9a-f]{7}(-dirty)?$/);
    expect(buildTime).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  });
});

describe('UpdatesCard', () => {
  it('starts idle, checks, and says when this is the latest version', async () => {
    const answer = later<null>();
    host.handle('updater|check', () => answer.promise);
    render(<AboutSettings />);
    expect(screen.getByText('Check for a newer signed release.')).toBeInTheDocument();

    fireEvent.click(checkButton());
    expect(screen.getByText('Checking…')).toBeInTheDocument();
    expect(checkButton()).toHaveTextContent('Working…');
    expect(checkButton()).toBeDisabled();

    await act(async () => answer.resolve(null));
    expect(
      screen.getByText(`You're on the latest version. Last checked ${start.toLocaleTimeString()}.`),
    ).toHaveClass('text-om-success');
    expect(checkButton()).toHaveTextContent('Check for updates');
    expect(checkButton()).toBeEnabled();
  });

  it('offers a newer release with its notes and installs exactly that one', async () => {
    host.handle('updater|check', () => offer());
    const install = later<null>();
    host.handle('updater|download_and_install', () => install.promise);
    render(<AboutSettings />);
    fireEvent.click(checkButton());
    await settle();

    expect(screen.getByText(/is available\.$/)).toHaveTextContent('Version 0.3.23 is available.');
    expect(screen.getByText(/Faster start/).tagName).toBe('PRE');
    expect(screen.getByText(/Faster start/).textContent).toBe('Faster start.\nFewer bugs.');

    fireEvent.click(screen.getByRole('button', { name: 'Install and restart' }));
    expect(host.calls.at(-1)).toEqual({
      command: 'updater|download_and_install',
      args: { rid: 7 },
    });
    expect(screen.getByText('Downloading and installing…')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Install and restart' })).toBeNull();
    expect(checkButton()).toBeDisabled();
  });

  it.each([null, ''])('shows no notes block for notes %j', async (body) => {
    host.handle('updater|check', () => offer({ body }));
    render(<AboutSettings />);
    fireEvent.click(checkButton());
    await settle();
    expect(screen.getByRole('button', { name: 'Install and restart' })).toBeInTheDocument();
    expect(document.querySelector('pre')).toBeNull();
  });

  it.each([
    [
      'check',
      () =>
        host.handle('updater|check', () =>
          Promise.reject(
            'the platform `linux-x86_64` was not found in the response `platforms` object',
          ),
        ),
      'the platform `linux-x86_64` was not found in the response `platforms` object',
    ],
    [
      'install',
      () => {
        host.handle('updater|check', () => offer());
        host.handle('updater|download_and_install', () =>
          Promise.reject('The signature was created with a different key than the one provided'),
        );
      },
      'The signature was created with a different key than the one provided',
    ],
  ])('ends a failed %s in the error state and logs it', async (step, arrange, text) => {
    arrange();
    render(<AboutSettings />);
    fireEvent.click(checkButton());
    await settle();
    if (step === 'install') {
      fireEvent.click(screen.getByRole('button', { name: 'Install and restart' }));
      await settle();
    }
    expect(screen.getByText(`Update check failed: ${text}`)).toHaveClass('text-om-danger');
    expect(warn).toHaveBeenCalledWith('[updater]', `${step} failed:`, text);
    expect(checkButton()).toBeEnabled();
  });

  it('shows an error object by its message', async () => {
    host.handle('updater|check', () => Promise.reject(new Error('host bridge unavailable')));
    render(<AboutSettings />);
    fireEvent.click(checkButton());
    await settle();
    expect(screen.getByText('Update check failed: host bridge unavailable')).toBeInTheDocument();
  });

  it('starts idle again when shown anew, and drops an answer that came meanwhile', async () => {
    const answer = later<unknown>();
    host.handle('updater|check', () => answer.promise);
    const { unmount } = render(<AboutSettings />);
    fireEvent.click(checkButton());
    unmount();
    render(<AboutSettings />);
    await act(async () => answer.resolve(offer()));
    expect(screen.getByText('Check for a newer signed release.')).toBeInTheDocument();
    expect(screen.queryByText(/is available/)).toBeNull();
  });

  it('discards an offered release when checking again', async () => {
    host.handle('updater|check', () => offer());
    render(<AboutSettings />);
    fireEvent.click(checkButton());
    await settle();
    host.handle('updater|check', () => null);
    fireEvent.click(checkButton());
    await settle();
    expect(screen.queryByRole('button', { name: 'Install and restart' })).toBeNull();
    expect(screen.getByText(/^You're on the latest version/)).toBeInTheDocument();
  });
});
