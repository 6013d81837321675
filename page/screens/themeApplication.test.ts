import type { ThemePreference } from '../store/settings';
import type { ResolvedTheme } from '../theme';
import { createThemeApplier, type ThemeHost } from './themeApplication';

const settle = async () => {
  for (let i = 0; i < 5; i += 1) await Promise.resolve();
};

interface Resolution {
  preference: ThemePreference | undefined;
  answer(theme: ResolvedTheme): Promise<void>;
}

/** A theme host whose resolutions finish when the test answers them. */
function fakeThemeHost(options: { subscriptionFails?: boolean; holdSubscription?: boolean } = {}) {
  const resolutions: Resolution[] = [];
  const handlers = new Set<() => void>();
  const log: string[] = [];
  let completeSubscription: (() => void) | null = null;
  const host: ThemeHost = {
    resolve: (preference) =>
      new Promise((resolve) => {
        resolutions.push({
          preference,
          answer: (theme) => {
            resolve(theme);
            return settle();
          },
        });
      }),
    onSystemThemeChanged(handler) {
      if (options.subscriptionFails) return Promise.reject('no window service');
      const subscribe = () => {
        handlers.add(handler);
        return () => void handlers.delete(handler);
      };
      if (!options.holdSubscription) return Promise.resolve(subscribe());
      return new Promise((resolve) => (completeSubscription = () => resolve(subscribe())));
    },
    setRootTheme: (theme) => void log.push(`root ${theme}`),
    broadcast: async (theme) => void log.push(`broadcast ${theme}`),
  };
  return {
    host,
    log,
    resolutions,
    subscriptions: () => handlers.size,
    systemChanged: () => [...handlers].forEach((handler) => handler()),
    completeSubscription: () => {
      completeSubscription?.();
      return settle();
    },
  };
}

describe('applyTheme', () => {
  it.each([
    ['light', 'light', 0],
    ['dark', 'dark', 0],
    ['system', 'dark', 1],
    [undefined, 'light', 1],
  ] as const)(
    'with %s writes %s, broadcasts it, and holds %i subscriptions',
    async (preference, theme, subscriptions) => {
      const fake = fakeThemeHost();
      createThemeApplier(fake.host)(preference);
      await fake.resolutions[0].answer(theme);
      expect(fake.log).toEqual([`root ${theme}`, `broadcast ${theme}`]);
      expect(fake.subscriptions()).toBe(subscriptions);
    },
  );

  it('while following the system, re-themes on every change of the colour scheme', async () => {
    const fake = fakeThemeHost();
    createThemeApplier(fake.host)('system');
    await fake.resolutions[0].answer('light');
    await settle();
    fake.systemChanged();
    expect(fake.resolutions.map((r) => r.preference)).toEqual(['system', 'system']);
    await fake.resolutions[1].answer('dark');
    expect(fake.log).toEqual(['root light', 'broadcast light', 'root dark', 'broadcast dark']);
  });

  it('stops following the system when the preference changes', async () => {
    const fake = fakeThemeHost();
    const applyTheme = createThemeApplier(fake.host);
    applyTheme('system');
    await settle();
    applyTheme('dark');
    expect(fake.subscriptions()).toBe(0);
    fake.systemChanged();
    expect(fake.resolutions).toHaveLength(2);
  });

  it('lets no resolution write after a newer one started', async () => {
    const fake = fakeThemeHost();
    const applyTheme = createThemeApplier(fake.host);
    applyTheme('system');
    applyTheme('light');
    await fake.resolutions[1].answer('light');
    await fake.resolutions[0].answer('dark');
    expect(fake.log).toEqual(['root light', 'broadcast light']);
  });

  it('lets an older resolution under the same preference not undo a newer one', async () => {
    const fake = fakeThemeHost();
    createThemeApplier(fake.host)('system');
    await settle();
    fake.systemChanged();
    await fake.resolutions[1].answer('dark');
    await fake.resolutions[0].answer('light');
    expect(fake.log).toEqual(['root dark', 'broadcast dark']);
  });

  it('removes a subscription that completes after the preference changed', async () => {
    const fake = fakeThemeHost({ holdSubscription: true });
    const applyTheme = createThemeApplier(fake.host);
    applyTheme('system');
    applyTheme('light');
    await fake.completeSubscription();
    expect(fake.subscriptions()).toBe(0);
  });

  it('keeps the last resolved theme when the subscription fails', async () => {
    const fake = fakeThemeHost({ subscriptionFails: true });
    createThemeApplier(fake.host)('system');
    await fake.resolutions[0].answer('dark');
    expect(fake.log).toEqual(['root dark', 'broadcast dark']);
  });
});
