import { act, fireEvent, render, screen } from '@testing-library/react';
import type { Application, Message } from '../client';
import { muteForever } from '../store/appMutes';
import type { FeedClock } from './feedClock';
import { MessageDetail, type MessageDetailProps } from './MessageDetail';
import type { TextClipboard } from './useCopyStatus';

// 15 January 2024, 08:30 local time.
const start = new Date(2024, 0, 15, 8, 30).getTime();

const fakeClock: FeedClock = {
  now: () => Date.now(),
  setTimeout: (run, ms) => setTimeout(run, ms),
  clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

const app: Application = { id: 4, name: 'Backups', description: '', image: '' };

function message(extra: Partial<Message> = {}): Message {
  return {
    id: 1,
    appid: 4,
    title: 'Nightly run',
    message: 'All done',
    priority: 5,
    date: '2024-01-15T06:00:00Z',
    ...extra,
  };
}

function props(extra: Partial<MessageDetailProps> = {}): MessageDetailProps {
  return {
    message: message(),
    application: app,
    pinned: false,
    dismissed: false,
    muteExpiry: null,
    onTogglePin: vi.fn(),
    onToggleDismiss: vi.fn(),
    onDelete: vi.fn(),
    onMuteApp: vi.fn(),
    onUnmuteApp: vi.fn(),
    gotifyUrl: 'https://gotify.test',
    clock: fakeClock,
    clipboard: { writeText: vi.fn().mockResolvedValue(undefined) },
    ...extra,
  };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(start);
});
afterEach(() => vi.useRealTimers());

const summary = () => screen.getByText(/^🔕/);
const openMenu = () => fireEvent.click(summary());
const settle = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));

describe('MessageDetail: header', () => {
  it('shows "(no title)" for a title of blanks', () => {
    render(<MessageDetail {...props({ message: message({ title: '   ' }) })} />);
    expect(screen.getByRole('heading', { level: 2 })).toHaveTextContent('(no title)');
  });

  it('names an application that is not listed "app #{appid}", with initials', () => {
    render(<MessageDetail {...props({ application: undefined })} />);
    expect(screen.getByText('app #4')).toBeInTheDocument();
    expect(screen.getByRole('img', { name: 'app #4' })).toBeInTheDocument();
  });

  it('shows the badges that apply', () => {
    render(<MessageDetail {...props({ pinned: true, dismissed: true })} />);
    for (const text of ['Normal · P5', 'pinned', 'dismissed'])
      expect(screen.getByText(text)).toBeInTheDocument();
  });

  it('opens another message at its top, and keeps the place while the message stays', () => {
    const { rerender } = render(<MessageDetail {...props()} />);
    const scroller = () => screen.getByRole('heading', { level: 2 }).closest('.overflow-y-auto')!;
    scroller().scrollTop = 400;
    rerender(<MessageDetail {...props({ pinned: true })} />);
    expect(scroller().scrollTop).toBe(400);
    rerender(<MessageDetail {...props({ message: message({ id: 2 }) })} />);
    expect(scroller().scrollTop).toBe(0);
  });

  it('offers the back bar only when given a way back', () => {
    const { rerender } = render(<MessageDetail {...props()} />);
    expect(screen.queryByText('← Back to list')).toBeNull();
    const onBack = vi.fn();
    rerender(<MessageDetail {...props({ onBack })} />);
    fireEvent.click(screen.getByText('← Back to list'));
    expect(onBack).toHaveBeenCalledOnce();
  });
});

describe('MessageDetail: actions', () => {
  it.each([
    [false, 'Pin message', 'Dismiss locally (still on Gotify server)', 'Pin', 'Dismiss'],
    [true, 'Unpin message', 'Restore (still on Gotify server)', 'Unpin', 'Restore'],
  ])(
    'pinned and dismissed %s: the toggles say what they do',
    (marked, pinTip, dismissTip, pin, dismiss) => {
      const given = props({ pinned: marked, dismissed: marked });
      render(<MessageDetail {...given} />);
      fireEvent.click(screen.getByTitle(pinTip));
      fireEvent.click(screen.getByTitle(dismissTip));
      fireEvent.click(screen.getByTitle('Delete from Gotify server (cannot be undone)'));
      expect(screen.getByTitle(pinTip)).toHaveTextContent(pin);
      expect(screen.getByTitle(dismissTip)).toHaveTextContent(dismiss);
      expect(given.onTogglePin).toHaveBeenCalledOnce();
      expect(given.onToggleDismiss).toHaveBeenCalledOnce();
      expect(given.onDelete).toHaveBeenCalledOnce();
    },
  );
});

describe('MessageDetail: copy', () => {
  const copyButton = () => screen.getByRole('button', { name: 'Copy body' });

  it('writes the body and shows "Copied" for 1.5 s after the latest of two copies', async () => {
    const clipboard: TextClipboard = { writeText: vi.fn().mockResolvedValue(undefined) };
    render(<MessageDetail {...props({ clipboard })} />);
    fireEvent.click(copyButton());
    await settle();
    expect(clipboard.writeText).toHaveBeenCalledWith('All done');
    expect(screen.getByText('Copied')).toBeInTheDocument();
    await settle(1000);
    fireEvent.click(copyButton());
    await settle(1000); // 2,000 ms after the first copy
    expect(screen.getByText('Copied')).toBeInTheDocument();
    await settle(499);
    expect(screen.getByText('Copied')).toBeInTheDocument();
    await settle(1);
    expect(screen.queryByText('Copied')).toBeNull();
  });

  it.each<[string, TextClipboard | null]>([
    ['no clipboard', null],
    ['a refused write', { writeText: vi.fn().mockRejectedValue(new Error('denied')) }],
    [
      'a write that throws at once',
      {
        writeText: () => {
          throw new Error('no');
        },
      },
    ],
  ])('reports "Copy failed" for %s', async (_name, clipboard) => {
    render(<MessageDetail {...props({ clipboard })} />);
    fireEvent.click(copyButton());
    await settle();
    expect(screen.getByText('Copy failed')).toBeInTheDocument();
    await settle(5000);
    expect(screen.getByText('Copy failed')).toBeInTheDocument();
  });

  it('keeps a failure shown when an earlier success would have reset the status', async () => {
    const writeText = vi
      .fn()
      .mockResolvedValueOnce(undefined)
      .mockRejectedValueOnce(new Error('x'));
    render(<MessageDetail {...props({ clipboard: { writeText } })} />);
    fireEvent.click(copyButton());
    await settle(1000);
    fireEvent.click(copyButton());
    await settle();
    expect(screen.getByText('Copy failed')).toBeInTheDocument();
    await settle(2000);
    expect(screen.getByText('Copy failed')).toBeInTheDocument();
  });

  it.each<[string, () => Promise<void>, string]>([
    ['a failure', () => Promise.reject(new Error('denied')), 'Copy failed'],
    [
      'a success that lands after the switch',
      () => new Promise((r) => setTimeout(r, 100)),
      'Copied',
    ],
  ])('a new message shows no copy status of the one before: %s', async (_name, write, status) => {
    const clipboard: TextClipboard = { writeText: vi.fn(write) };
    const { rerender } = render(<MessageDetail {...props({ clipboard })} />);
    fireEvent.click(copyButton());
    rerender(<MessageDetail {...props({ clipboard, message: message({ id: 2 }) })} />);
    await settle(200);
    expect(screen.queryByText(status)).toBeNull();
  });

  it('cancels the reset timer when the pane goes away', async () => {
    const { unmount } = render(<MessageDetail {...props()} />);
    fireEvent.click(copyButton());
    await settle();
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('MessageDetail: mute menu', () => {
  it('without an active mute: no badge, plain options, no "Unmute now"', () => {
    render(<MessageDetail {...props({ muteExpiry: start - 1 })} />);
    expect(summary()).toHaveTextContent('🔕 Mute app');
    expect(summary()).toHaveAttribute('title', 'Mute toasts for this app');
    expect(screen.queryByText(/^Muted/)).toBeNull();
    openMenu();
    expect(screen.getByRole('button', { name: '15 minutes' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Unmute now' })).toBeNull();
  });

  it.each([
    ['a mute until later today', start + 3_600_000, /^Muted until /],
    ['a forever mute', muteForever, /^Muted forever$/],
  ])('with %s: badge, menu line, "Re-mute: " and "Unmute now"', (_name, expiry, label) => {
    const given = props({ muteExpiry: expiry });
    render(<MessageDetail {...given} />);
    expect(summary()).toHaveTextContent('🔕 Muted');
    expect(summary()).toHaveAttribute('title', 'Change mute for this app');
    expect(screen.getAllByText(label)).toHaveLength(1); // the badge
    openMenu();
    expect(screen.getAllByText(label)).toHaveLength(2); // and the top of the menu
    expect(screen.getByRole('button', { name: 'Re-mute: 1 hour' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Unmute now' }));
    expect(given.onUnmuteApp).toHaveBeenCalledWith(4);
    expect(screen.queryByRole('button', { name: 'Unmute now' })).toBeNull();
  });

  it.each([
    ['an hour from now', start + 3_600_000],
    ['thirty days from now, beyond one timer', start + 30 * 86_400_000],
  ])(
    'a mute that ends %s while the message is shown takes its badge away then',
    async (_n, expiry) => {
      render(<MessageDetail {...props({ muteExpiry: expiry })} />);
      await settle(expiry - start - 1);
      expect(summary()).toHaveTextContent('🔕 Muted');
      await settle(1);
      expect(summary()).toHaveTextContent('🔕 Mute app');
      expect(screen.queryByText(/^Muted/)).toBeNull();
    },
  );

  it('a forever mute keeps its badge and waits for no timer', () => {
    render(<MessageDetail {...props({ muteExpiry: muteForever })} />);
    expect(vi.getTimerCount()).toBe(0);
    expect(screen.getByText(/^Muted forever$/)).toBeInTheDocument();
  });

  it.each([
    ['15 minutes', 900_000],
    ['1 hour', 3_600_000],
    ['4 hours', 14_400_000],
    ['Until 9 AM', 1_800_000],
    ['Forever', 9_007_199_254_740_991],
  ])('"%s" mutes the application for exactly %d ms and closes', (label, duration) => {
    const given = props();
    render(<MessageDetail {...given} />);
    openMenu();
    fireEvent.click(screen.getByRole('button', { name: label }));
    expect(given.onMuteApp).toHaveBeenCalledWith(4, duration);
    expect(screen.queryByRole('button', { name: label })).toBeNull();
  });

  it('works "Until 9 AM" out when it is chosen, not when the menu was drawn', () => {
    const given = props();
    render(<MessageDetail {...given} />);
    openMenu();
    vi.setSystemTime(new Date(2024, 0, 15, 21, 0));
    fireEvent.click(screen.getByRole('button', { name: 'Until 9 AM' }));
    expect(given.onMuteApp).toHaveBeenCalledWith(4, 43_200_000);
  });

  it('stays open on a click elsewhere, closes from its summary and for another message', () => {
    const { rerender } = render(<MessageDetail {...props()} />);
    openMenu();
    fireEvent.click(document.body);
    fireEvent.click(screen.getByRole('heading', { level: 2 }));
    expect(screen.getByRole('button', { name: '4 hours' })).toBeInTheDocument();
    openMenu();
    expect(screen.queryByRole('button', { name: '4 hours' })).toBeNull();
    openMenu();
    rerender(<MessageDetail {...props({ message: message({ id: 2, title: 'Other' }) })} />);
    expect(screen.queryByRole('button', { name: '4 hours' })).toBeNull();
  });
});
