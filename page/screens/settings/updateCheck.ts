// The update card's two requests to the updater, as a sequence of card states.
import type { Update } from '@framework/updater';
import { logWarn } from '../../shared/log';

export type UpdateCheckState =
  | { kind: 'idle' }
  | { kind: 'checking' }
  | { kind: 'up-to-date'; checkedAt: Date }
  | { kind: 'available'; version: string; notes?: string; install(): void }
  | { kind: 'installing' }
  | { kind: 'error'; message: string };

export interface UpdaterPort {
  check(): Promise<Update | null>;
  downloadAndInstall(update: Update): Promise<void>;
}

type SetState = (state: UpdateCheckState) => void;

function failureText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

async function install(updater: UpdaterPort, update: Update, set: SetState): Promise<void> {
  set({ kind: 'installing' });
  try {
    // On success the program ends; the card stays "installing" until then.
    await updater.downloadAndInstall(update);
  } catch (error) {
    logWarn('updater', 'install failed:', error);
    set({ kind: 'error', message: failureText(error) });
  }
}

/** Asks for a newer release; an offered one comes with the action that installs it. */
export async function checkForUpdate(
  updater: UpdaterPort,
  set: SetState,
  now: () => Date,
): Promise<void> {
  set({ kind: 'checking' });
  try {
    const update = await updater.check();
    if (update === null) return set({ kind: 'up-to-date', checkedAt: now() });
    set({
      kind: 'available',
      version: update.version,
      notes: update.body ?? undefined,
      install: () => void install(updater, update, set),
    });
  } catch (error) {
    logWarn('updater', 'check failed:', error);
    set({ kind: 'error', message: failureText(error) });
  }
}
