// The local message database: schema, statements and row conversion.
import { Database, type QueryResult, type SqlValue } from '@framework/sql';
import { parseExtras, serializeExtras } from './extras';
import type { Message } from '../client/types';
import { openOnce } from './openOnce';
import { atLeastOne, type RetentionPolicy } from './retention';

/** What the store needs of a database; `Database` from the SQL service is one. */
export interface SqlDatabase {
  execute(query: string, values?: SqlValue[]): Promise<QueryResult>;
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
  pruneByPolicy(policy: RetentionPolicy): Promise<{ deleted: number }>;
  countMessages(): Promise<number>;
  oldestMessageDate(): Promise<string | null>;
}

export const messageDatabase = 'sqlite:ombrix.sqlite';

export const schemaStatements = [
  'CREATE TABLE IF NOT EXISTS messages (id INTEGER PRIMARY KEY, appid INTEGER NOT NULL, title TEXT, message TEXT, priority INTEGER NOT NULL, date TEXT NOT NULL, extras TEXT)',
  'CREATE INDEX IF NOT EXISTS messages_date_idx ON messages(date DESC)',
  'CREATE INDEX IF NOT EXISTS messages_appid_idx ON messages(appid)',
  'CREATE TABLE IF NOT EXISTS read_state (id INTEGER PRIMARY KEY)',
] as const;

const columns = 'id, appid, title, message, priority, date, extras';
const dayMs = 86_400_000;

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
      for (const m of messages) {
        await db.execute(
          'INSERT OR IGNORE INTO messages (id, appid, title, message, priority, date, extras) VALUES ($1, $2, $3, $4, $5, $6, $7)',
          [
            m.id,
            m.appid,
            m.title ?? '',
            m.message ?? '',
            m.priority,
            m.date,
            serializeExtras(m.extras),
          ],
        );
      }
    },

    loadRecent(limit) {
      return selectMessages(`SELECT ${columns} FROM messages ORDER BY id DESC LIMIT $1`, [
        limitOf(limit),
      ]);
    },

    loadOlder(beforeId, limit) {
      return selectMessages(
        `SELECT ${columns} FROM messages WHERE id < $1 ORDER BY id DESC LIMIT $2`,
        [beforeId, limitOf(limit)],
      );
    },

    async deleteMessages(ids) {
      for (const id of ids) {
        await db.execute('DELETE FROM messages WHERE id = $1', [id]);
        await db.execute('DELETE FROM read_state WHERE id = $1', [id]);
      }
    },

    async pruneByPolicy(policy) {
      if (policy.mode === 'off') return { deleted: 0 };
      // Date texts are compared as text: exact for the server's UTC "Z" dates.
      const pruned =
        policy.mode === 'days'
          ? await db.execute('DELETE FROM messages WHERE date < $1', [
              new Date(now() - atLeastOne(policy.days) * dayMs).toISOString(),
            ])
          : await db.execute(
              'DELETE FROM messages WHERE id NOT IN (SELECT id FROM messages ORDER BY id DESC LIMIT $1)',
              [atLeastOne(policy.max)],
            );
      await db.execute('DELETE FROM read_state WHERE id NOT IN (SELECT id FROM messages)');
      return { deleted: pruned.rowsAffected };
    },

    async countMessages() {
      const rows = await db.select<{ c: number }>('SELECT COUNT(*) AS c FROM messages');
      return rows[0]?.c ?? 0;
    },

    async oldestMessageDate() {
      const rows = await db.select<{ date: string }>(
        'SELECT date FROM messages ORDER BY id ASC LIMIT 1',
      );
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
