// The controller's limits and periods.

/** Cap of the loaded list for live inserts, backfill merges, the connect merge and the start-up read. */
export const maxLoadedMessages = 200;
/** Least spacing of two resyncs started without force. */
export const backfillMinIntervalMs = 2_000;
export const wakeCheckIntervalMs = 30_000;
/** A wake-check tick this much later than due counts as a wake from sleep. */
export const wakeLateThresholdMs = 60_000;
/** 360 minutes. */
export const pruneIntervalMs = 21_600_000;
export const pauseClockTickMs = 30_000;
export const deleteUndoDelayMs = 5_000;
/** Messages fetched by every connect and resync backfill. */
export const restFetchSize = 50;
/** Messages read by one "Load older". */
export const olderPageSize = 200;
/** Messages asked for per page when catching up after a stream gap. */
export const gapPageSize = 100;
/** The first page after a connect: the stream opens moments after the connect's fetch. */
export const connectWindowPageSize = 10;
/** The most messages one catch-up takes, whatever the retention policy. */
export const catchUpLimit = 10_000;
/** The most missed messages of one catch-up that are notified: the newest ones. */
export const maxMissedNotifications = 10;
/** Writes of one live message that may fail before it is given up. */
export const maxInsertTries = 3;
/** 2^53 - 1: the bound of "Load older" over an empty list. */
export const highestMessageId = Number.MAX_SAFE_INTEGER;
