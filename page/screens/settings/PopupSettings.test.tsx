import { act, fireEvent, screen, within } from '@testing-library/react';
import { PopupSettings, type PopupSettingsProps } from './PopupSettings';
import { fakeServices, renderWithServices } from './settingsServices.fixture';

const resolved = () => vi.fn(async () => undefined);

function popupProps(overrides: Partial<PopupSettingsProps> = {}): PopupSettingsProps {
  return {
    useNativeNotifications: false,
    toastPlacement: 'bottom-right',
    onToastPlacementChange: resolved(),
    toastMonitor: 'auto',
    onToastMonitorChange: resolved(),
    toastBottomOffset: 0,
    onToastBottomOffsetChange: resolved(),
    style: {},
    onChange: resolved(),
    onReset: resolved(),
    maxStack: 3,
    onMaxStackChange: resolved(),
    overflowMode: 'displace',
    onOverflowModeChange: resolved(),
    dismissMode: 'priority',
    dismissSeconds: 6,
    onDismissChange: resolved(),
    ...overrides,
  };
}

function renderPopup(overrides: Partial<PopupSettingsProps> = {}, services = fakeServices()) {
  const props = popupProps(overrides);
  return { props, ...renderWithServices(<PopupSettings {...props} />, services) };
}

const section = (name: string) =>
  fireEvent.click(
    within(screen.getByRole('tablist', { name: 'Popup settings sections' })).getByRole('tab', {
      name,
    }),
  );
const optionTexts = (select: HTMLElement) =>
  within(select)
    .getAllByRole('option')
    .map((option) => option.textContent);

describe('PopupSettings placement', () => {
  it('opens on placement and reports a chosen corner', async () => {
    const { props } = renderPopup();
    expect(screen.getByRole('tab', { name: 'Placement' })).toHaveAttribute('aria-selected', 'true');
    const position = screen.getByLabelText('Position');
    expect(optionTexts(position)).toEqual([
      'Top left',
      'Top center',
      'Top right',
      'Bottom left',
      'Bottom center',
      'Bottom right',
    ]);
    await act(async () => fireEvent.change(position, { target: { value: 'top-left' } }));
    expect(props.onToastPlacementChange).toHaveBeenCalledWith('top-left');
  });

  it('lists the reported monitors after auto', async () => {
    const listMonitors = async () => [
      { id: 'DP-1', label: 'DP-1 (2560×1440, primary)', primary: true, width: 2560, height: 1440 },
      { id: 'HDMI-1', label: 'HDMI-1 (1920×1080)', primary: false, width: 1920, height: 1080 },
      { label: 'no id' },
    ];
    renderPopup({ toastMonitor: 'HDMI-1' }, fakeServices({ listMonitors }));
    const monitor = screen.getByLabelText('Monitor');
    expect(await within(monitor).findByText('HDMI-1 (1920×1080)')).toBeInTheDocument();
    expect(optionTexts(monitor)).toEqual([
      'Auto (active window monitor)',
      'DP-1 (2560×1440, primary)',
      'HDMI-1 (1920×1080)',
    ]);
    expect(monitor).toHaveValue('HDMI-1');
  });

  it.each([
    ['fails', () => Promise.reject('no window'), 1],
    ['answers a non-list', async () => ({ monitors: [] }), 0],
  ])(
    'when list_monitors %s, offers auto and the stored id as unavailable',
    async (_case, listMonitors, warnings) => {
      const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
      const { props } = renderPopup({ toastMonitor: 'DP-2' }, fakeServices({ listMonitors }));
      await act(async () => undefined);
      const monitor = screen.getByLabelText('Monitor');
      expect(optionTexts(monitor)).toEqual(['Auto (active window monitor)', 'Unavailable (DP-2)']);
      expect(monitor).toHaveValue('DP-2');
      expect(warn).toHaveBeenCalledTimes(warnings);
      if (warnings)
        expect(warn).toHaveBeenCalledWith('[settings]', 'list_monitors failed:', 'no window');
      await act(async () => fireEvent.change(monitor, { target: { value: 'auto' } }));
      expect(props.onToastMonitorChange).toHaveBeenCalledWith('auto');
      warn.mockRestore();
    },
  );

  it('reads an empty stored monitor as auto', () => {
    renderPopup({ toastMonitor: '' });
    expect(optionTexts(screen.getByLabelText('Monitor'))).toEqual(['Auto (active window monitor)']);
  });
});

describe('PopupSettings behavior', () => {
  it('reports the timing mode with the seconds and clamps a typed duration', () => {
    const { props } = renderPopup();
    section('Behavior');
    fireEvent.click(screen.getByRole('radio', { name: 'Same duration for every popup' }));
    expect(props.onDismissChange).toHaveBeenLastCalledWith('custom', 6);
    const after = screen.getByRole('textbox', { name: 'Dismiss after' });
    fireEvent.change(after, { target: { value: '90' } });
    fireEvent.blur(after);
    expect(props.onDismissChange).toHaveBeenLastCalledWith('priority', 60);
    fireEvent.click(screen.getByRole('radio', { name: /^Queue/ }));
    expect(props.onOverflowModeChange).toHaveBeenCalledWith('queue');
  });

  it('goes back to placement when shown again', () => {
    const { unmount } = renderPopup();
    section('Behavior');
    unmount();
    renderPopup();
    expect(screen.getByRole('tab', { name: 'Placement' })).toHaveAttribute('aria-selected', 'true');
  });
});

describe('PopupSettings appearance', () => {
  const preview = () => document.querySelector<HTMLElement>('[data-toast-preview]')!;

  it('reports only the edited key, leaving the stored ones to the save', () => {
    const { props } = renderPopup({ style: { cardRadius: 8 } });
    section('Appearance');
    const iconSize = screen.getByRole('textbox', { name: 'Icon size' });
    expect(iconSize).toHaveValue('36');
    fireEvent.change(iconSize, { target: { value: '48' } });
    fireEvent.blur(iconSize);
    expect(props.onChange).toHaveBeenCalledWith({ iconSize: 48 });
    fireEvent.click(screen.getByRole('checkbox', { name: 'App-name uppercase' }));
    expect(props.onChange).toHaveBeenLastCalledWith({ appNameUppercase: false });
  });

  it('groups the fields and shows the style on the preview alone', () => {
    const { rerender, props } = renderPopup({ style: { iconSize: 50 } });
    section('Appearance');
    const cardTitles = screen.getAllByRole('heading', { level: 2 }).map((h) => h.textContent);
    expect(cardTitles).toEqual(['Preview', 'Card', 'Typography', 'Icon & badge']);
    expect(preview().style.getPropertyValue('--toast-icon-size')).toBe('50px');
    expect(document.documentElement.style.getPropertyValue('--toast-icon-size')).toBe('');
    expect(within(preview()).getByText('REELS')).toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: 'Reset to defaults' }));
    expect(props.onReset).toHaveBeenCalledWith();
    rerender(<PopupSettings {...props} style={{}} />);
    expect(preview().style.getPropertyValue('--toast-icon-size')).toBe('36px');
    expect(screen.getByRole('textbox', { name: 'Icon size' })).toHaveValue('36');
  });
});

describe('PopupSettings with native notifications', () => {
  it('shows its notice and stays usable', async () => {
    const { props } = renderPopup({ useNativeNotifications: true });
    expect(screen.getByText(/You're using OS native notifications/)).toBeInTheDocument();
    await act(async () =>
      fireEvent.change(screen.getByLabelText('Position'), { target: { value: 'top-right' } }),
    );
    expect(props.onToastPlacementChange).toHaveBeenCalledWith('top-right');
  });
});
