// Per-application mutes: application id (decimal text) -> expiry in epoch milliseconds.

export type AppMutes = Record<string, number>;

/** 2^53 - 1: an expiry at or above it never ends. */
export const muteForever = Number.MAX_SAFE_INTEGER;

export interface ActiveAppMute {
  appId: number;
  expiry: number;
}

// A hand-edited file may hold anything here; what is not a map of numbers mutes nothing.
function entriesOf(appMutes: AppMutes | undefined): Array<[string, unknown]> {
  return typeof appMutes === 'object' && appMutes !== null ? Object.entries(appMutes) : [];
}

export function appMuteExpiry(appMutes: AppMutes | undefined, appId: number): number | null {
  const expiry = entriesOf(appMutes).find(([key]) => key === String(appId))?.[1];
  return typeof expiry === 'number' ? expiry : null;
}

/** Muted while the expiry lies after `now`; at the expiry itself the mute has ended. */
export function isAppMuted(
  appMutes: AppMutes | undefined,
  appId: number,
  now: number = Date.now(),
): boolean {
  const expiry = appMuteExpiry(appMutes, appId);
  return expiry !== null && expiry > now;
}

export function isForeverMute(expiry: number): boolean {
  return expiry >= muteForever;
}

export function setAppMute(
  appMutes: AppMutes | undefined,
  appId: number,
  expiry: number,
): AppMutes {
  return { ...appMutes, [String(appId)]: expiry };
}

export function clearAppMute(appMutes: AppMutes | undefined, appId: number): AppMutes {
  const next = { ...appMutes };
  delete next[String(appId)];
  return next;
}

/** The mutes still running, by ascending application id. */
export function activeAppMutes(
  appMutes: AppMutes | undefined,
  now: number = Date.now(),
): ActiveAppMute[] {
  const active: ActiveAppMute[] = [];
  for (const [key, expiry] of entriesOf(appMutes)) {
    const appId = key.trim() === '' ? NaN : Number(key);
    if (Number.isFinite(appId) && typeof expiry === 'number' && expiry > now)
      active.push({ appId, expiry });
  }
  return active.sort((a, b) => a.appId - b.appId);
}
