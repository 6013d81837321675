import type { GotifyStream, StreamOptions } from '../client/stream';
import { layerSettings } from '../store/settingsLayers';
import type { Settings } from '../store/settings';
import { beginEarlyStart, loadingAfter } from './earlyStart';

const configured = layerSettings({ gotifyUrl: 'https://gotify.lan', clientToken: 'C-token' });

function started(load: () => Promise<Settings>) {
  const opened: Array<{ options: StreamOptions; closed: boolean }> = [];
  const openStream = (options: StreamOptions): GotifyStream => {
    const entry = { options, closed: false };
    opened.push(entry);
    return { close: () => void (entry.closed = true), reconnectNow: () => undefined };
  };
  return { early: beginEarlyStart({ loadSettings: load, openStream }), opened };
}

describe('the early start', () => {
  it.each([
    ['the same server and token', { baseUrl: 'https://gotify.lan', token: 'C-token' }, true],
    ['another token', { baseUrl: 'https://gotify.lan', token: 'other' }, false],
    ['another server', { baseUrl: 'https://other.lan', token: 'C-token' }, false],
  ])('hands its stream to a connect to %s, and closes it otherwise', async (_, target, taken) => {
    const { early, opened } = started(async () => configured);
    await early.settings;
    expect(opened.map((o) => o.options.baseUrl)).toEqual(['https://gotify.lan']);
    expect(early.takeStream(target) !== null).toBe(taken);
    expect(opened[0].closed).toBe(!taken);
    expect(early.takeStream(target)).toBeNull();
  });

  it.each([
    ['settings that name no server', async () => layerSettings({})],
    ['a failed load', () => Promise.reject(new Error('unreadable'))],
  ])('opens no stream for %s', async (_, load) => {
    const { early, opened } = started(load);
    await early.settings.catch(() => undefined);
    expect(opened).toEqual([]);
  });

  it('opens nothing once a connect asked before the settings came', async () => {
    const { early, opened } = started(async () => configured);
    expect(early.takeStream({ baseUrl: 'https://gotify.lan', token: 'C-token' })).toBeNull();
    await early.settings;
    expect(opened).toEqual([]);
  });

  it('gives its load to the first settings load only', async () => {
    const load = vi.fn(async () => configured);
    const { early } = started(load);
    const loadSettings = loadingAfter(early, load);
    expect(await loadSettings()).toBe(configured);
    expect(load).toHaveBeenCalledTimes(1);
    await loadSettings();
    expect(load).toHaveBeenCalledTimes(2);
  });
});
