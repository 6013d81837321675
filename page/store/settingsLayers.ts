// How a settings result is built: defaults first, then each layer key by key, the last layer
// winning; a key that a layer carries without a value is removed.
import { isRecord } from '../shared/isRecord';
import { defaultSettings, type Settings } from './settings';

type Layer = Partial<Settings>;
type ValueKind = 'string' | 'number' | 'boolean' | 'object';

// The kind of value each key holds. A hand-edited file may hold anything: a key of the wrong
// kind reads as absent, so it takes its default instead of breaking a reader.
const keyKinds: Record<keyof Settings, ValueKind> = {
  gotifyUrl: 'string',
  clientToken: 'string',
  notificationsPaused: 'boolean',
  notificationsSnoozedUntil: 'number',
  quietHours: 'object',
  themePreference: 'string',
  useNativeNotifications: 'boolean',
  notificationSound: 'object',
  toastMonitor: 'string',
  toastPlacement: 'string',
  toastBottomOffset: 'number',
  toastMaxStack: 'number',
  toastOverflowMode: 'string',
  toastDismissMode: 'string',
  toastDismissSeconds: 'number',
  toastStyle: 'object',
  appMutes: 'object',
  lastSettingsTab: 'string',
  retention: 'object',
};

function hasKind(value: unknown, kind: ValueKind): boolean {
  return kind === 'object' ? isRecord(value) : typeof value === kind;
}

export interface StoredConfig {
  /** The keys that read: of their own kind, or unknown to this version. */
  config: Layer;
  /** The keys of the wrong kind, as stored; the client token is never among them. */
  rejected: Record<string, unknown>;
}

/**
 * The object stored under "config": missing or not an object counts as empty. Keys of the wrong
 * kind read as absent; keys this version does not know are kept as they are.
 */
export function readStoredConfig(value: unknown): StoredConfig {
  const config: Record<string, unknown> = {};
  const rejected: Record<string, unknown> = {};
  if (!isRecord(value)) return { config, rejected };
  for (const [key, item] of Object.entries(value)) {
    const kind = keyKinds[key as keyof Settings] as ValueKind | undefined;
    if (kind === undefined || hasKind(item, kind)) config[key] = item;
    // A null holds no value to lose; a token never stays in the file.
    else if (item !== null && key !== 'clientToken') rejected[key] = item;
  }
  return { config: config as Layer, rejected };
}

/** The rejected keys a change leaves alone: a hand-edited value stays until it is replaced. */
export function untouchedBy(
  rejected: Record<string, unknown>,
  change: Layer,
): Record<string, unknown> {
  return Object.fromEntries(Object.entries(rejected).filter(([key]) => !(key in change)));
}

export function layerSettings(...layers: Layer[]): Settings {
  const result: Record<string, unknown> = { ...defaultSettings };
  for (const layer of layers)
    for (const [key, value] of Object.entries(layer)) {
      if (value === undefined) delete result[key];
      else result[key] = value;
    }
  return { ...defaultSettings, ...result } as Settings;
}

/** What the settings file holds: everything but the client token. */
export function withoutToken(settings: Layer): Omit<Layer, 'clientToken'> {
  const rest = { ...settings };
  delete rest.clientToken;
  return rest;
}
