// The bridge between page and host, measured from the main page of the running program: the round
// trip of a cheap command one call at a time and with many calls in flight, and the page's SQL
// (single statements, one batch, loadRecent). OMBRIX_BIN chooses the program, so two builds can
// be compared in one run.
import { launchApp } from '../tests/e2e/harness.mjs';
import { readFileSync } from 'node:fs';

const statements = JSON.parse(
  readFileSync(new URL('../page/store/messageStatements.json', import.meta.url), 'utf8'),
);

const app = await launchApp();
const main = await app.page('main');
const figures = await main.evaluate(async (statements) => {
  const invoke = (name, args = {}) => window.__framework.invoke(name, args);
  const percentile = (xs, p) => {
    const sorted = [...xs].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
  };
  const out = {};
  for (let i = 0; i < 50; i += 1) await invoke('app|version'); // warm up

  const sequential = [];
  for (let i = 0; i < 1000; i += 1) {
    const start = performance.now();
    await invoke('app|version');
    sequential.push(performance.now() - start);
  }
  out.sequential = { median: percentile(sequential, 50), p99: percentile(sequential, 99) };

  const start = performance.now();
  const concurrent = await Promise.all(
    Array.from({ length: 1000 }, async () => {
      const t = performance.now();
      await invoke('app|version');
      return performance.now() - t;
    }),
  );
  out.concurrent = {
    median: percentile(concurrent, 50),
    p99: percentile(concurrent, 99),
    total: performance.now() - start,
  };

  const db = 'sqlite:bench.sqlite';
  await invoke('sql|load', { db });
  for (const query of statements.schema) await invoke('sql|execute', { db, query, values: [] });
  const message = (id) => [
    id,
    id % 7,
    `Backup ${id}`,
    'The nightly backup finished.',
    id % 10,
    '2024-05-01T10:00:00Z',
    null,
  ];
  let t = performance.now();
  for (let id = 1; id <= 2000; id += 1)
    await invoke('sql|execute', { db, query: statements.insert, values: message(id) });
  out.singleInserts = performance.now() - t;
  await invoke('sql|execute', { db, query: 'DELETE FROM messages', values: [] });
  const batch = Array.from({ length: 10000 }, (_, i) => ({
    query: statements.insert,
    values: message(i + 1),
  }));
  t = performance.now();
  out.batch = await invoke('sql|batch', { db, statements: batch }).then(
    () => performance.now() - t,
    () => null,
  );
  if (out.batch === null)
    for (const { values } of batch)
      await invoke('sql|execute', { db, query: statements.insert, values });
  const recent = [];
  for (let i = 0; i < 20; i += 1) {
    t = performance.now();
    await invoke('sql|select', { db, query: statements.loadRecent, values: [200] });
    recent.push(performance.now() - t);
  }
  out.loadRecent = percentile(recent, 50);
  return out;
}, statements);
await app.close({ allowErrors: true });

const ms = (x) => (x === null ? 'n/a' : `${x.toFixed(3)} ms`);
console.log(`program: ${process.env.OMBRIX_BIN ?? 'build/ombrix'}`);
console.log(
  `bridge round trip, 1,000 calls one at a time: median ${ms(figures.sequential.median)}, p99 ${ms(figures.sequential.p99)}`,
);
console.log(
  `bridge round trip, 1,000 calls in flight: median ${ms(figures.concurrent.median)}, p99 ${ms(figures.concurrent.p99)}, all ${ms(figures.concurrent.total)}`,
);
console.log(
  `page SQL: 2,000 inserts one call each ${ms(figures.singleInserts)} (${ms(figures.singleInserts / 2000)} each)`,
);
console.log(`page SQL: 10,000 inserts as one batch ${ms(figures.batch)}`);
console.log(`page SQL: loadRecent(200) median ${ms(figures.loadRecent)}`);
