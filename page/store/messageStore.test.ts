import type { QueryResult, SqlValue } from '@framework/sql';
import type { FakeHost } from '@framework/testing';
import type { Message } from '../client/types';
import {
  createMessageStore,
  rowToMessage,
  schemaStatements,
  type SqlDatabase,
} from './messageStore';

interface Call {
  query: string;
  values: SqlValue[];
}

/**
 * Records every statement that took effect; selects answer from `rows`, executes with
 * `affected`. A batch is all or nothing, as the host runs it: one failing statement records none.
 */
function recordingDb(rows: Record<string, unknown[]> = {}, affected: Record<string, number> = {}) {
  const calls: Call[] = [];
  const batches: number[] = [];
  const run = (query: string, values: SqlValue[]): QueryResult => {
    if (values.includes('FAIL')) throw 'constraint failed';
    return { rowsAffected: affected[query] ?? 0, lastInsertId: 0 };
  };
  const db: SqlDatabase = {
    async execute(query, values = []): Promise<QueryResult> {
      const result = run(query, values);
      calls.push({ query, values });
      return result;
    },
    async batch(statements) {
      const results = statements.map(({ query, values = [] }) => run(query, values));
      for (const { query, values = [] } of statements) calls.push({ query, values });
      batches.push(statements.length);
      return results;
    },
    async select<T>(query: string, values: SqlValue[] = []) {
      calls.push({ query, values });
      return (rows[query] ?? []) as T[];
    },
  };
  return { db, calls, batches };
}

const insert =
  'INSERT OR IGNORE INTO messages (id, appid, title, message, priority, date, extras) VALUES ($1, $2, $3, $4, $5, $6, $7)';
const recent =
  'SELECT id, appid, title, message, priority, date, extras FROM messages ORDER BY id DESC LIMIT $1';
const older =
  'SELECT id, appid, title, message, priority, date, extras FROM messages WHERE id < $1 ORDER BY id DESC LIMIT $2';
const pruneDays = 'DELETE FROM messages WHERE date < $1';
const pruneCount =
  'DELETE FROM messages WHERE id NOT IN (SELECT id FROM messages ORDER BY id DESC LIMIT $1)';
const pruneReadState = 'DELETE FROM read_state WHERE id NOT IN (SELECT id FROM messages)';

function message(id: number, extra: Partial<Message> = {}): Message {
  return {
    id,
    appid: 3,
    title: 't',
    message: 'm',
    priority: 5,
    date: '2024-05-01T10:00:00Z',
    ...extra,
  };
}

describe('MessageStore statements', () => {
  it('inserts all messages in one batch, absent texts as empty and extras as JSON text', async () => {
    const { db, calls, batches } = recordingDb();
    const untitled = { ...message(2), title: undefined, message: undefined } as unknown as Message;
    await createMessageStore(db).insertMessages([message(1, { extras: { a: 1 } }), untitled]);
    expect(calls).toEqual([
      { query: insert, values: [1, 3, 't', 'm', 5, '2024-05-01T10:00:00Z', '{"a":1}'] },
      { query: insert, values: [2, 3, '', '', 5, '2024-05-01T10:00:00Z', null] },
    ]);
    expect(batches).toEqual([2]);
  });

  it('runs nothing for empty lists', async () => {
    const { db, calls } = recordingDb();
    const store = createMessageStore(db);
    await store.insertMessages([]);
    await store.deleteMessages([]);
    expect(calls).toEqual([]);
  });

  it('deletes each id from both tables in one batch', async () => {
    const { db, calls, batches } = recordingDb();
    await createMessageStore(db).deleteMessages([4, 9]);
    expect(calls).toEqual([
      { query: 'DELETE FROM messages WHERE id = $1', values: [4] },
      { query: 'DELETE FROM read_state WHERE id = $1', values: [4] },
      { query: 'DELETE FROM messages WHERE id = $1', values: [9] },
      { query: 'DELETE FROM read_state WHERE id = $1', values: [9] },
    ]);
    expect(batches).toEqual([4]);
  });

  it.each([
    [0, 1],
    [2.9, 2],
    [-5, 1],
    [NaN, 1],
    [Infinity, 1],
    [200, 200],
  ])('binds loadRecent(%s) with the limit %s', async (n, limit) => {
    const { db, calls } = recordingDb();
    await createMessageStore(db).loadRecent(n);
    expect(calls).toEqual([{ query: recent, values: [limit] }]);
  });

  it('loads older messages below an id and reads rows back as messages', async () => {
    const row = {
      id: 7,
      appid: 3,
      title: null,
      message: 'm',
      priority: 5,
      date: 'd',
      extras: '{"x":true}',
    };
    const { db, calls } = recordingDb({ [older]: [row] });
    expect(await createMessageStore(db).loadOlder(10, 0)).toEqual([
      { id: 7, appid: 3, title: '', message: 'm', priority: 5, date: 'd', extras: { x: true } },
    ]);
    expect(calls).toEqual([{ query: older, values: [10, 1] }]);
  });

  it('reads NULL texts as empty and unreadable extras as absent', () => {
    const read = rowToMessage({
      id: 1,
      appid: 2,
      title: null,
      message: null,
      priority: 0,
      date: 'd',
      extras: '[',
    });
    expect(read).toEqual({ id: 1, appid: 2, title: '', message: '', priority: 0, date: 'd' });
    expect('extras' in read).toBe(false);
  });

  it('reports the stored count and oldest date, with defaults for an empty table', async () => {
    const count = 'SELECT COUNT(*) AS c FROM messages';
    const oldest = 'SELECT date FROM messages ORDER BY id ASC LIMIT 1';
    const full = createMessageStore(
      recordingDb({ [count]: [{ c: 4 }], [oldest]: [{ date: 'x' }] }).db,
    );
    expect([await full.countMessages(), await full.oldestMessageDate()]).toEqual([4, 'x']);
    const empty = createMessageStore(recordingDb().db);
    expect([await empty.countMessages(), await empty.oldestMessageDate()]).toEqual([0, null]);
  });

  it('rejects with the failing statement and stores none of the batch', async () => {
    const { db, calls } = recordingDb();
    const store = createMessageStore(db);
    await expect(
      store.insertMessages([message(1), message(2, { date: 'FAIL' }), message(3)]),
    ).rejects.toBe('constraint failed');
    expect(calls).toEqual([]);
  });
});

describe('pruneByPolicy', () => {
  const now = Date.UTC(2024, 4, 31, 12, 0, 0, 250);

  it('runs nothing in mode off', async () => {
    const { db, calls } = recordingDb();
    expect(await createMessageStore(db, () => now).pruneByPolicy({ mode: 'off' })).toEqual({
      deleted: 0,
    });
    expect(calls).toEqual([]);
  });

  it.each([
    [{ mode: 'days', days: 30 } as const, pruneDays, ['2024-05-01T12:00:00.250Z']],
    [{ mode: 'days', days: 0.5 } as const, pruneDays, ['2024-05-30T12:00:00.250Z']],
    [{ mode: 'count', max: 3 } as const, pruneCount, [3]],
    [{ mode: 'count', max: 0 } as const, pruneCount, [1]],
  ])('prunes %j, then the read markers of gone messages', async (policy, query, values) => {
    const { db, calls } = recordingDb({}, { [query]: 5, [pruneReadState]: 2 });
    expect(await createMessageStore(db, () => now).pruneByPolicy(policy)).toEqual({ deleted: 5 });
    expect(calls).toEqual([
      { query, values },
      { query: pruneReadState, values: [] },
    ]);
  });
});

describe('openMessageStore', () => {
  let host: FakeHost;
  beforeEach(async () => {
    vi.resetModules(); // a fresh module holds no opened store
    const { installFakeHost } = await import('@framework/testing');
    host = installFakeHost('main');
  });
  afterEach(() => host.uninstall());

  it('loads the database and runs the schema once per page', async () => {
    host.handle('sql|load', (args) => args.db);
    host.handle('sql|execute', () => ({ rowsAffected: 0, lastInsertId: 0 }));
    const { openMessageStore } = await import('./messageStore');
    const [first, second] = await Promise.all([openMessageStore(), openMessageStore()]);
    expect(second).toBe(first);
    expect(host.calls).toEqual([
      { command: 'sql|load', args: { db: 'sqlite:ombrix.sqlite' } },
      ...schemaStatements.map((query) => ({
        command: 'sql|execute',
        args: { db: 'sqlite:ombrix.sqlite', query, values: [] },
      })),
    ]);
  });

  it('shares a failed open with every later call', async () => {
    host.handle('sql|load', (args) => args.db);
    host.handle('sql|execute', () => Promise.reject('disk I/O error'));
    const { openMessageStore } = await import('./messageStore');
    await expect(openMessageStore()).rejects.toBe('disk I/O error');
    await expect(openMessageStore()).rejects.toBe('disk I/O error');
    expect(host.calls.map((c) => c.command)).toEqual(['sql|load', 'sql|execute']);
  });
});
