// The local message database: schema, statements and row conversion.
import { Database, type QueryResult, type SqlValue, type Statement } from '@framework/sql';
import { parseExtras, serializeExtras } from './extras';
import type { Message } from '../client/types';
import statements from './messageStatements.json';
import { openOnce } from './openOnce';
import { atLeastOne, oldestKeptDate, type RetentionPolicy } from './retention';

/** What the store needs of a database; `Database` from the SQL service is one. */
export interface SqlDatabase {
  execute(query: string, values?: SqlValue[]): Promise<QueryResult>;
  /** All statements in one transaction, or none of them. */
  batch(statements: readonly Statement[]): Promise<QueryResult[]>;
  select<T>(query: string, values?: SqlValue[]): Promise<T[]>;
}

export interface MessageRow {
  id: number;
  appid: number;
  title: string | null;
  message: string | null;
  priority: number;
  date: string;
  extras: string | null;
}

export interface MessageStore {
  insertMessages(messages: readonly Message[]): Promise<void>;
  loadRecent(limit: number): Promise<Message[]>;
  loadOlder(beforeId: number, limit: number): Promise<Message[]>;
  deleteMessages(ids: readonly number[]): Promise<void>;
  /** Every row and read mark gone, as one change. */
  clearMessages(): Promise<void>;
  /** The stored date of each given id that has a row. */
  storedDates(ids: readonly number[]): Promise<Map<number, string>>;
  pruneByPolicy(policy: RetentionPolicy): Promise<{ deleted: number }>;
  countMessages(): Promise<number>;
  oldestMessageDate(): Promise<string | null>;
}

export const messageDatabase = 'sqlite:ombrix.sqlite';

// The statements live in a JSON file that the host's tests and benchmarks read too.
export const schemaStatements: readonly string[] = statements.schema;

export function rowToMessage(row: MessageRow): Message {
  const message: Message = {
    id: row.id,
    appid: row.appid,
    title: row.title ?? '',
    message: row.message ?? '',
    priority: row.priority,
    date: row.date,
  };
  const extras = parseExtras(row.extras);
  if (extras !== undefined) message.extras = extras;
  return message;
}

/** A row limit as bound: whole, at least 1; a limit that is not a finite number is 1. */
function limitOf(n: number): number {
  return Number.isFinite(n) ? atLeastOne(n) : 1;
}

export function createMessageStore(db: SqlDatabase, now: () => number = Date.now): MessageStore {
  const selectMessages = async (query: string, values: SqlValue[]) =>
    (await db.select<MessageRow>(query, values)).map(rowToMessage);

  return {
    async insertMessages(messages) {
      if (messages.length === 0) return;
      await db.batch(
        messages.map((m) => ({
          query: statements.insert,
          values: [
            m.id,
            m.appid,
            m.title ?? '',
            m.message ?? '',
            m.priority,
            m.date,
            serializeExtras(m.extras),
          ],
        })),
      );
    },

    loadRecent(limit) {
      return selectMessages(statements.loadRecent, [limitOf(limit)]);
    },

    loadOlder(beforeId, limit) {
      return selectMessages(statements.loadOlder, [beforeId, limitOf(limit)]);
    },

    async deleteMessages(ids) {
      if (ids.length === 0) return;
      await db.batch(
        ids.flatMap((id) => [
          { query: statements.deleteMessage, values: [id] },
          { query: statements.deleteReadState, values: [id] },
        ]),
      );
    },

    async clearMessages() {
      await db.batch([
        { query: statements.deleteAllMessages, values: [] },
        { query: statements.deleteAllReadState, values: [] },
      ]);
    },

    async storedDates(ids) {
      if (ids.length === 0) return new Map();
      // One statement whatever the number of ids: the list goes in as one JSON value.
      const rows = await db.select<{ id: number; date: string }>(statements.storedDates, [
        JSON.stringify(ids),
      ]);
      return new Map(rows.map((row) => [row.id, row.date]));
    },

    async pruneByPolicy(policy) {
      if (policy.mode === 'off') return { deleted: 0 };
      // Date texts are compared as text: exact for the server's UTC "Z" dates.
      const pruned =
        policy.mode === 'days'
          ? await db.execute(statements.pruneDays, [
              new Date(oldestKeptDate(policy.days, now())).toISOString(),
            ])
          : await db.execute(statements.pruneCount, [atLeastOne(policy.max)]);
      await db.execute(statements.pruneReadState);
      return { deleted: pruned.rowsAffected };
    },

    async countMessages() {
      const rows = await db.select<{ c: number }>(statements.count);
      return rows[0]?.c ?? 0;
    },

    async oldestMessageDate() {
      const rows = await db.select<{ date: string }>(statements.oldest);
      return rows[0]?.date ?? null;
    },
  };
}

async function open(): Promise<MessageStore> {
  const db = await Database.load(messageDatabase);
  for (const statement of schemaStatements) await db.execute(statement);
  return createMessageStore(db);
}

/** The page's one store: the first call opens it, every later call shares that outcome. */
export const openMessageStore: () => Promise<MessageStore> = openOnce(open);
