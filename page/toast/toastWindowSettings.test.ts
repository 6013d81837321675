import type { Settings } from '../store/settings';
import {
  cardHeightOf,
  initialToastWindowSettings,
  serverTrustedHost,
  toastWindowSettingsFrom,
  withSettingsEvent,
  type ToastSettingsEvent,
} from './toastWindowSettings';

const base: Settings = { gotifyUrl: '', clientToken: '', notificationsPaused: false };

describe('toastWindowSettingsFrom', () => {
  it('gives the start values for settings without toast keys', () => {
    expect(toastWindowSettingsFrom(base)).toEqual(initialToastWindowSettings);
  });

  it('passes hand-edited values through the value rules', () => {
    const stored = {
      ...base,
      toastMonitor: 'DP-1',
      toastPlacement: 'middle',
      toastBottomOffset: 9000,
      toastMaxStack: 4.6,
      toastOverflowMode: 'queue',
      toastDismissMode: 'custom',
      toastDismissSeconds: 1,
      toastStyle: [1],
    } as unknown as Settings;
    expect(toastWindowSettingsFrom(stored)).toEqual({
      preferredMonitor: 'DP-1',
      placement: 'bottom-right',
      bottomOffset: 500,
      maxStack: 5,
      overflowMode: 'queue',
      dismissMode: 'custom',
      dismissSeconds: 2,
      style: null,
    });
  });

  it('sizes by the coerced card height', () => {
    const settings = { ...initialToastWindowSettings, style: { cardHeight: Number.NaN } };
    expect(cardHeightOf(settings)).toBe(180);
  });
});

describe('withSettingsEvent', () => {
  it.each<[ToastSettingsEvent, unknown, object]>([
    ['toast:monitor-changed', 'auto', { preferredMonitor: 'auto' }],
    ['toast:monitor-changed', 42, { preferredMonitor: undefined }],
    ['toast:placement-changed', 'top-left', { placement: 'top-left' }],
    ['toast:placement-changed', 'nowhere', { placement: 'bottom-right' }],
    ['toast:bottom-offset-changed', -250.5, { bottomOffset: -200 }],
    ['toast:bottom-offset-changed', 12.5, { bottomOffset: 12.5 }],
    ['toast:bottom-offset-changed', null, { bottomOffset: 0 }],
    ['toast:max-stack-changed', 0, { maxStack: 1 }],
    ['toast:max-stack-changed', 'many', { maxStack: 3 }],
    ['toast:overflow-mode-changed', 'QUEUE', { overflowMode: 'displace' }],
    [
      'toast:dismiss-time-changed',
      { mode: 'custom', seconds: 90 },
      { dismissMode: 'custom', dismissSeconds: 60 },
    ],
    ['toast:dismiss-time-changed', null, { dismissMode: 'priority', dismissSeconds: 6 }],
    ['toast:style-changed', { cardGap: 3 }, { style: { cardGap: 3 } }],
    ['toast:style-changed', null, { style: null }],
    ['toast:style-changed', 'bold', { style: null }],
  ])('%s with %j', (event, payload, expected) => {
    expect(withSettingsEvent(initialToastWindowSettings, event, payload)).toEqual({
      ...initialToastWindowSettings,
      ...expected,
    });
  });
});

describe('serverTrustedHost', () => {
  it.each([
    ['https://push.example.net/', 'push.example.net'],
    ['https://push.example.net:443/gotify', 'push.example.net'],
    ['http://192.168.1.5:8080', '192.168.1.5:8080'],
    ['  http://LOCALHOST:80/ ', 'localhost'],
    ['http://[::1]:8080', '[::1]:8080'],
    ['https://bücher.example', 'xn--bcher-kva.example'],
    ['', null],
    ['ftp://files.example', null],
    ['not a url', null],
    [undefined, null],
  ])('%j → %j', (url, host) => {
    expect(serverTrustedHost(url)).toBe(host);
  });
});
