// The bridge between page and host, measured from the main page of the running program: the round
// trip of a cheap command one call at a time and with many calls in flight, and the page's SQL
// (single statements, one batch, loadRecent). With BENCH_BASELINE naming another build, both are
// measured in this one run and printed side by side.
import { launchApp } from '../tests/e2e/harness.mjs';
import { readFileSync } from 'node:fs';

const statements = JSON.parse(
  readFileSync(new URL('../page/store/messageStatements.json', import.meta.url), 'utf8'),
);

async function measure(binaryPath) {
  const app = await launchApp({ binaryPath });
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
  return figures;
}

const programs = [['now', process.env.OMBRIX_BIN]];
if (process.env.BENCH_BASELINE) programs.unshift(['baseline', process.env.BENCH_BASELINE]);
const results = [];
for (const [name, binary] of programs) results.push([name, await measure(binary)]);

const ms = (x) => (x === null ? 'n/a' : x.toFixed(3));
const rows = [
  ['round trip, 1,000 calls one at a time: median (ms)', (f) => ms(f.sequential.median)],
  ['round trip, 1,000 calls one at a time: p99 (ms)', (f) => ms(f.sequential.p99)],
  ['round trip, 1,000 calls in flight: median (ms)', (f) => ms(f.concurrent.median)],
  ['round trip, 1,000 calls in flight: p99 (ms)', (f) => ms(f.concurrent.p99)],
  ['1,000 calls in flight, all answered (ms)', (f) => ms(f.concurrent.total)],
  ['page SQL: one insert per call (ms each, of 2,000)', (f) => ms(f.singleInserts / 2000)],
  ['page SQL: 10,000 inserts as one batch (ms)', (f) => ms(f.batch)],
  ['page SQL: loadRecent(200) (ms, median of 20)', (f) => ms(f.loadRecent)],
];
const header = ['figure', ...results.map(([name]) => name)];
const table = [header, ...rows.map(([label, cell]) => [label, ...results.map(([, f]) => cell(f))])];
const widths = header.map((_, i) => Math.max(...table.map((row) => row[i].length)));
for (const row of table) console.log(row.map((cell, i) => cell.padEnd(widths[i])).join('  '));
