// SQLite databases through the host's SQL service. Values bind to $1, $2, ... by position.
import { invoke } from './core';

export type SqlValue = string | number | boolean | null;

export interface QueryResult {
  rowsAffected: number;
  lastInsertId: number;
}

export interface Statement {
  query: string;
  values?: SqlValue[];
}

export class Database {
  private constructor(readonly path: string) {}

  /** Opens (creating it if missing) a database named "sqlite:<file name>". */
  static async load(path: string): Promise<Database> {
    return new Database(await invoke<string>('sql|load', { db: path }));
  }

  execute(query: string, values: SqlValue[] = []): Promise<QueryResult> {
    return invoke<QueryResult>('sql|execute', { db: this.path, query, values });
  }

  /** Runs the statements in one transaction: every one of them, or none when one fails. */
  batch(statements: readonly Statement[]): Promise<QueryResult[]> {
    return invoke<QueryResult[]>('sql|batch', {
      db: this.path,
      statements: statements.map(({ query, values = [] }) => ({ query, values })),
    });
  }

  /** Rows keyed by column name or alias; read-only statements only. */
  async select<T>(query: string, values: SqlValue[] = []): Promise<T[]> {
    // The host sends the names once and each row as its values, in column order.
    const { columns, rows } = await invoke<{ columns: string[]; rows: SqlValue[][] }>(
      'sql|select',
      { db: this.path, query, values },
    );
    return rows.map((row) => {
      const record: Record<string, SqlValue> = {};
      columns.forEach((name, i) => {
        record[name] = row[i];
      });
      return record as T;
    });
  }

  close(): Promise<boolean> {
    return invoke<boolean>('sql|close', { db: this.path });
  }
}
