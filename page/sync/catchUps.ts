// Catching up over REST: after every stream gap (what the server received while the stream was
// down, notified as missed), and at the first connect of a run (what it received while the
// program was not running, listed and stored only). Each stays open until its catch-up worked.
import { keptByAge, normalizeRetention } from '../store/retention';
import type { Settings } from '../store/settings';
import { logWarn } from '../shared/log';
import { createBackoffRetry } from './backoffRetry';
import { connectWindowPageSize } from './constants';
import type { Context } from './context';
import type { Delivery } from './delivery';
import { fetchMessagesAfter, gapFetchBound } from './gapFetch';
import type { Intake } from './intake';
import { highestId } from './messageLists';
import { serverTargetOf } from './serverTarget';

export interface CatchUps {
  /**
   * From here until a catch-up succeeds, what the server receives is caught up. `drop`: the open
   * stream went down (else: a connect just fetched, and the stream is about to open).
   */
  openGap(kind: 'drop' | 'connect'): void;
  /** The stream opened: an open gap is caught up. */
  onStreamOpen(): void;
  /**
   * What lies between `afterId` and `belowId` is caught up, stored and listed, not notified; it is
   * tried at each connect and on the back-off until it works.
   */
  openStoreHole(afterId: number, belowId: number): void;
  /** A connect succeeded: an open hole in the stored messages is caught up. */
  onConnected(settings: Settings): void;
  /** Another server: no gap of the one before stays open. */
  reset(): void;
}

export function createCatchUps<F>(
  ctx: Context<F>,
  parts: { intake: Intake; delivery: Delivery },
): CatchUps {
  const { deps, work } = ctx;
  const { intake } = parts;
  /** A real drop may have brought new applications; the connect's short window did not. */
  let gapNeedsApplications = false;

  const clientFor = (settings: Settings) => deps.createClient(serverTargetOf(settings));
  const boundFor = (settings: Settings) => gapFetchBound(normalizeRetention(settings.retention));

  const retry = createBackoffRetry(ctx);
  let storeHole: { afterId: number; belowId: number } | null = null;
  const storeHoleRetry = createBackoffRetry(ctx);

  function retryLater() {
    retry.schedule(() => {
      // A stream that is down again catches up when it opens.
      if (work.gapOpen && work.streamOpen) void catchUpGap();
    });
  }

  function closeGap(epoch: number, fetchedUpTo: number) {
    // A loss during the catch-up leaves a gap after what it fetched.
    if (epoch !== work.gapEpoch) {
      work.gapFromId = Math.max(work.gapFromId, fetchedUpTo);
      return;
    }
    work.gapOpen = false;
    gapNeedsApplications = false;
    retry.succeeded();
  }

  // However short the gap, what the server received meanwhile is new to the user: notified.
  async function catchUpGap() {
    const settings = ctx.get().settings;
    const attempt = work.connectAttempt;
    const epoch = work.gapEpoch;
    const withApplications = gapNeedsApplications;
    try {
      const client = clientFor(settings);
      const [found, applications] = await Promise.all([
        fetchMessagesAfter(client, work.gapFromId, {
          bound: boundFor(settings),
          firstPageSize: withApplications ? undefined : connectWindowPageSize,
        }),
        withApplications ? client.listApplications() : null,
      ]);
      if (!work.alive || attempt !== work.connectAttempt) return;
      closeGap(epoch, highestId(found));
      const fetched = intake.withoutDeleted(found);
      const missed = fetched.filter(
        (m) =>
          !work.streamSeenIds.has(m.id) &&
          (!work.restSeenIds.has(m.id) || work.revivedGapIds.has(m.id)),
      );
      missed.forEach((m) => work.revivedGapIds.delete(m.id));
      intake.takeFetched(fetched, { applications, markRead: true });
      parts.delivery.deliverMissed(missed);
    } catch (error) {
      logWarn('stream', 'reconnect backfill failed:', error);
      if (work.alive && attempt === work.connectAttempt) retryLater();
    }
  }

  // What came while the program was not running is new to the list, not to the user's ears.
  async function catchUpStoreHole(settings: Settings) {
    const hole = storeHole;
    // A connect on its way takes the hole up once it is connected.
    if (!hole || ctx.get().connectionState !== 'connected') return;
    const attempt = work.connectAttempt;
    try {
      const retention = normalizeRetention(settings.retention);
      const found = await fetchMessagesAfter(clientFor(settings), hole.afterId, {
        bound: gapFetchBound(retention),
        below: hole.belowId,
      });
      if (!work.alive || storeHole !== hole || attempt !== work.connectAttempt) return;
      storeHole = null;
      storeHoleRetry.succeeded();
      // Away longer than the retention keeps: the older ones would go with the next prune.
      const kept = keptByAge(found, retention, deps.now());
      intake.takeFetched(intake.withoutDeleted(kept), { applications: null, markRead: false });
    } catch (error) {
      logWarn('stream', 'catch-up from the stored messages failed:', error);
      if (work.alive && storeHole === hole)
        storeHoleRetry.schedule(() => void catchUpStoreHole(ctx.get().settings));
    }
  }

  return {
    openGap(kind) {
      work.gapEpoch += 1;
      if (kind === 'drop') gapNeedsApplications = true;
      if (work.gapOpen) return;
      work.gapOpen = true;
      work.gapFromId = work.highestSeenId;
    },
    onStreamOpen() {
      if (work.gapOpen) void catchUpGap();
    },
    openStoreHole(afterId, belowId) {
      storeHole = { afterId, belowId };
    },
    onConnected(settings) {
      storeHoleRetry.cancel();
      void catchUpStoreHole(settings);
    },
    reset() {
      retry.succeeded();
      storeHole = null;
      storeHoleRetry.succeeded();
      work.gapOpen = false;
      gapNeedsApplications = false;
    },
  };
}
