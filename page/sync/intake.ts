// What the server sent over REST joins the list, the database and the ids seen over REST.
import type { Application, Message } from '../client/types';
import { mergeBackfill } from '../store/messageMerge';
import { maxLoadedMessages } from './constants';
import type { Context } from './context';
import type { Database } from './database';
import type { Markers } from './markers';
import { highestId } from './messageLists';

export interface Intake {
  /** Without the messages deleted from this server: a list sent before a delete must not revive them. */
  withoutDeleted(messages: readonly Message[]): Message[];
  setApplications(applications: readonly Application[]): void;
  noteSeen(messages: readonly Message[], by: Set<number>): void;
  /**
   * Fetched messages join the list, the database and the REST-seen ids, and the connection holds;
   * with `markRead`, a focused window reads them.
   */
  takeFetched(
    fetched: readonly Message[],
    options: { applications: readonly Application[] | null; markRead: boolean },
  ): void;
}

export function createIntake<F>(
  ctx: Context<F>,
  parts: { markers: Markers; database: Database },
): Intake {
  const { deps, work } = ctx;

  function setApplications(applications: readonly Application[]) {
    work.applicationsById = new Map(applications.map((app) => [app.id, app]));
    ctx.set({ applications });
    for (const app of applications) if (app.image) deps.warmIcon(app.image);
  }

  function noteSeen(messages: readonly Message[], by: Set<number>) {
    for (const m of messages) by.add(m.id);
    work.highestSeenId = Math.max(work.highestSeenId, highestId(messages));
  }

  return {
    withoutDeleted: (messages) => messages.filter((m) => !work.deletedIds.has(m.id)),
    setApplications,
    noteSeen,
    takeFetched(fetched, { applications, markRead }) {
      noteSeen(fetched, work.restSeenIds);
      ctx.set((s) => ({ messages: mergeBackfill([...s.messages], fetched, maxLoadedMessages) }));
      if (applications) setApplications(applications);
      ctx.set({ connectionState: 'connected', connectionDetail: null });
      if (markRead && work.windowFocused) parts.markers.markLoadedRead(fetched);
      void parts.database.storeMessages(fetched).then(parts.database.refreshStoreStats);
    },
  };
}
