import { act, render, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import {
  configured,
  connectedRig,
  flush,
  startRig,
  useControllerClock,
  type Rig,
} from './controller.fixture';
import { MainAppView, type MainScreens } from './MainApp';
import type { FeedProps, SettingsPanelProps, ShellProps } from './screenProps';

useControllerClock();

const seen: { shell?: ShellProps; feed?: FeedProps<string>; settings?: SettingsPanelProps } = {};
let feedDraws = 0;

const screens: MainScreens<string> = {
  Shell: (props) => {
    seen.shell = props;
    return <main>{props.children}</main>;
  },
  Feed: (props) => {
    seen.feed = props;
    feedDraws += 1;
    return <p>feed of {props.messages.length}</p>;
  },
  Settings: (props) => {
    seen.settings = props;
    return <p>settings</p>;
  },
};

/** The engine's next frame, where changes that came after the last drawing are drawn. */
const nextFrame = () => vi.advanceTimersToNextFrame();

/** Draws a rig's running controller. */
async function draw(rig: Rig) {
  render(<MainAppView app={rig.app} screens={screens} />);
  await settle();
}

/** Lets queued promise callbacks run, then the next frame come. */
async function settle() {
  await act(flush);
  act(nextFrame);
}

/** Runs one step, then lets the next frame come. */
function step(run: () => void) {
  act(() => {
    run();
    nextFrame();
  });
}

describe('the main area', () => {
  it('shows "Loading…" until the settings are loaded', async () => {
    const rig = await startRig({
      before: (r) => (r.settings.port.loadSettings = () => new Promise(() => undefined)),
    });
    await draw(rig);
    expect(screen.getByRole('heading', { name: 'Loading…' })).toBeInTheDocument();
  });

  it('asks for a server when there is none, with a way to the settings', async () => {
    const rig = await startRig({ stored: {} });
    await draw(rig);
    expect(screen.getByText('settings')).toBeInTheDocument();
    step(() => rig.app.actions.closeSettings());
    expect(
      screen.getByRole('heading', { name: 'Connect to your Gotify server' }),
    ).toBeInTheDocument();
    expect(
      screen.getByText(
        'Add your Gotify server URL and a client token to start receiving messages.',
      ),
    ).toBeInTheDocument();
    step(() => screen.getByRole('button', { name: 'Open settings' }).click());
    expect(screen.getByText('settings')).toBeInTheDocument();
  });

  it('says why the client token cannot be read', async () => {
    const rig = await startRig({
      stored: { gotifyUrl: configured.gotifyUrl },
      before: (r) => (r.settings.tokenFailureValue = 'no keyring'),
    });
    await draw(rig);
    step(() => rig.app.actions.closeSettings());
    expect(
      screen.getByText(
        "The client token cannot be read from or saved to the system's credential storage: no keyring",
      ),
    ).toBeInTheDocument();
    step(() => rig.app.actions.openSettings());
    expect(seen.settings?.tokenProblem).toBe(
      "The client token cannot be read from or saved to the system's credential storage: no keyring",
    );
  });

  it('shows the error view with the failure text, and "Retry" connects again', async () => {
    const detail = 'Could not reach the Gotify server.';
    const rig = await startRig({ before: (r) => (r.server.down = true) });
    await draw(rig);
    expect(screen.getByRole('heading', { name: 'Could not reach Gotify' })).toBeInTheDocument();
    expect(screen.getByText(detail)).toBeInTheDocument();
    rig.server.down = false;
    await act(async () => {
      screen.getByRole('button', { name: 'Retry' }).click();
      await flush();
      nextFrame();
    });
    expect(screen.getByText('feed of 0')).toBeInTheDocument();
  });

  describe('while the server cannot be reached, with messages stored', () => {
    /** A start with 250 messages stored and the server down, or refusing the token. */
    async function offline(fail: (rig: Rig) => void) {
      vi.spyOn(console, 'warn').mockImplementation(() => undefined);
      const rig = await startRig({
        before: (r) => {
          r.server.postMany(250).forEach((m) => r.db.rows.set(m.id, m));
          fail(r);
        },
      });
      await draw(rig);
      return rig;
    }

    it.each([
      [
        'Could not reach Gotify',
        'Could not reach the Gotify server.',
        (r: Rig) => void (r.server.down = true),
      ],
      [
        'Gotify refused the client token',
        'Invalid or unauthorized Gotify client token.',
        (r: Rig) => void (r.server.refuseWith = 401),
      ],
    ])('lists the newest 200 below "%s"', async (title, detail, fail) => {
      const rig = await offline(fail);
      const alert = screen.getByRole('alert');
      expect(alert).toHaveTextContent(title);
      expect(alert).toHaveTextContent(detail);
      const feed = screen.getByText('feed of 200');
      expect(alert.compareDocumentPosition(feed) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
      expect(seen.shell?.connectionState).toBe('error');
      step(() => screen.getByRole('button', { name: 'Open settings' }).click());
      expect(screen.getByText('settings')).toBeInTheDocument();
      expect(rig.state().messages).toHaveLength(200);
    });

    it('keeps the local actions working and a server delete failing as usual', async () => {
      const rig = await offline((r) => void (r.server.down = true));
      step(() => seen.feed!.onTogglePin(250));
      expect(rig.localState.stored.pinnedIds).toEqual(new Set([250]));
      await act(() => seen.feed!.onLoadOlder());
      await settle();
      expect(screen.getByText('feed of 250')).toBeInTheDocument();
      step(() => seen.feed!.onDelete(249));
      await act(async () => {
        screen.getByRole('button', { name: 'Delete now' }).click();
        await flush();
      });
      expect(rig.alerts).toEqual(['Failed to delete 1 of 1 messages. See console for details.']);
      expect(rig.state().messages.some((m) => m.id === 249)).toBe(true);
    });

    it('goes on with the live road once the server is back, the banner gone', async () => {
      const rig = await offline((r) => void (r.server.down = true));
      rig.server.down = false;
      await act(async () => {
        screen.getByRole('button', { name: 'Retry' }).click();
        await flush(2_000);
        nextFrame();
      });
      step(() => rig.stream().open());
      step(() => rig.stream().frame(rig.server.post()));
      await settle();
      expect(screen.queryByRole('alert')).toBeNull();
      expect(seen.feed?.messages[0].id).toBe(251);
      expect(rig.notified.map((m) => m.id)).toEqual([251]);
    });
  });

  it('says the server refused the token rather than that it could not be reached', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const rig = await startRig({ before: (r) => (r.server.refuseWith = 401) });
    await draw(rig);
    expect(
      screen.getByRole('heading', { name: 'Gotify refused the client token' }),
    ).toBeInTheDocument();
    expect(screen.queryByText('Could not reach Gotify')).not.toBeInTheDocument();
    expect(screen.getByText('Invalid or unauthorized Gotify client token.')).toBeInTheDocument();
    vi.restoreAllMocks();
  });

  it('shows "Connecting to Gotify…" while a connect runs', async () => {
    const rig = await startRig({ before: (r) => void r.server.hold() });
    await draw(rig);
    expect(screen.getByRole('heading', { name: 'Connecting to Gotify…' })).toBeInTheDocument();
  });

  it('keeps the loaded messages shown while a refresh connects again', async () => {
    const rig = await connectedRig({ before: (r) => void r.server.postMany(3) });
    await draw(rig);
    const release = rig.server.hold();
    act(() => void rig.app.actions.refreshConnection());
    await act(flush);
    expect(seen.shell?.connectionState).toBe('connecting');
    expect(screen.getByText('feed of 3')).toBeInTheDocument();
    release();
    await settle();
    expect(seen.shell?.connectionState).toBe('connected');
  });

  it.each([
    [1, 'Last toast delivery failed. Check Settings → Notifications.'],
    [2, 'Last toast delivery failed (2 times). Check Settings → Notifications.'],
  ])('after %d failed deliveries shows "%s" above the feed until dismissed', async (n, text) => {
    const rig = await connectedRig();
    await draw(rig);
    step(() => rig.stream().open());
    rig.notifyFailure = new Error('no toast');
    for (let i = 0; i < n; i += 1) {
      step(() => rig.stream().frame(rig.server.post()));
      await settle();
    }
    expect(screen.getByRole('alert')).toHaveTextContent(text);
    step(() => screen.getByRole('button', { name: 'Dismiss' }).click());
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByText(`feed of ${n}`)).toBeInTheDocument();
  });

  it('shows the pending delete with "Undo" and "Delete now"', async () => {
    const rig = await connectedRig({ before: (r) => void r.server.postMany(3) });
    await draw(rig);
    step(() => rig.app.actions.onDeleteMany([3, 2]));
    expect(screen.getByRole('status')).toHaveTextContent('Deleting 2 messages…');
    expect(screen.getByRole('status').querySelector('.undo-countdown-bar')).not.toBeNull();
    step(() => screen.getByRole('button', { name: 'Undo' }).click());
    expect(screen.queryByRole('status')).toBeNull();
    step(() => rig.app.actions.onDelete(1));
    expect(screen.getByRole('status')).toHaveTextContent('Deleting 1 message…');
    await act(async () => {
      screen.getByRole('button', { name: 'Delete now' }).click();
      await flush();
      nextFrame();
    });
    expect(rig.server.requests.filter((r) => r.startsWith('DELETE'))).toEqual([
      'DELETE /message/1',
    ]);
    expect(screen.getByText('feed of 2')).toBeInTheDocument();
  });
});

describe('the screens', () => {
  it('get the values and handlers of the controller', async () => {
    const rig = await connectedRig({
      stored: { ...configured, notificationsPaused: true, toastDismissSeconds: 99 },
      before: (r) => void r.server.postMany(2),
    });
    await draw(rig);
    expect(seen.shell).toMatchObject({
      connectionState: 'connected',
      unreadCount: 2,
      pause: { kind: 'manual' },
      refreshing: false,
    });
    expect(seen.feed).toMatchObject({ gotifyUrl: configured.gotifyUrl, filter: 'no filter' });
    step(() => seen.feed!.onFilterChange('pinned'));
    expect(seen.feed?.filter).toBe('pinned');
    step(() => seen.shell!.onOpenSettings());
    expect(seen.settings).toMatchObject({
      canCancel: true,
      toastDismissSeconds: 60,
      toastMonitor: 'auto',
      toastPlacement: 'bottom-right',
      themePreference: 'system',
      toastStyle: {},
      readCount: 0,
      gotifyUrl: configured.gotifyUrl,
    });
    expect(Object.keys(seen.settings!)).toHaveLength(47);
  });

  it('keep running under strict mode, which mounts the root twice', async () => {
    const rig = await startRig();
    render(
      <StrictMode>
        <MainAppView app={rig.app} screens={screens} />
      </StrictMode>,
    );
    await settle();
    expect(rig.streams.filter((s) => !s.closed)).toHaveLength(1);
    expect(screen.getByText('feed of 0')).toBeInTheDocument();
  });
});

describe('drawing while the window is hidden', () => {
  const setVisibility = (state: 'hidden' | 'visible') => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, value: state });
    document.dispatchEvent(new Event('visibilitychange'));
  };
  afterEach(() => setVisibility('visible'));

  it('waits until the window shows, then draws the newest state', async () => {
    const rig = await connectedRig();
    await draw(rig);
    const shown = screen.getByText(/^feed of \d+$/).textContent;
    step(() => setVisibility('hidden'));
    const drawnShell = seen.shell;
    await act(async () => {
      rig.stream().frame(rig.server.post({ title: 'while hidden' }));
      await flush();
      nextFrame();
    });
    expect(rig.state().messages[0].title).toBe('while hidden');
    expect(seen.shell).toBe(drawnShell); // nothing drew
    expect(screen.getByText(/^feed of \d+$/).textContent).toBe(shown);

    step(() => setVisibility('visible'));
    expect(screen.getByText(`feed of ${rig.state().messages.length}`)).toBeInTheDocument();
  });
});

describe('a burst of messages', () => {
  it('draws the first at once and the rest together at the next frame', async () => {
    const rig = await connectedRig();
    await draw(rig);
    step(() => rig.stream().open());
    const drawsBefore = feedDraws;
    // Each message comes in a task of its own, as stream frames do.
    for (let i = 0; i < 20; i += 1) {
      await act(async () => {
        rig.stream().frame(rig.server.post());
        await flush();
      });
    }
    expect(feedDraws - drawsBefore).toBe(1);
    act(nextFrame);
    expect(screen.getByText('feed of 20')).toBeInTheDocument();
    expect(feedDraws - drawsBefore).toBe(2);
  });

  it('draws a message once, though its store count and notification come after it', async () => {
    const rig = await connectedRig();
    await draw(rig);
    step(() => rig.stream().open());
    const drawsBefore = feedDraws;
    const storedBefore = rig.state().storedMessageCount;
    act(() => rig.stream().frame(rig.server.post({ title: 'lone' })));
    expect(feedDraws - drawsBefore).toBe(1);
    for (let i = 0; i < 3; i += 1) await settle();
    expect(rig.state().storedMessageCount).toBe(storedBefore + 1);
    expect(rig.state().messages[0].title).toBe('lone');
    expect(feedDraws - drawsBefore).toBe(1);
  });
});
