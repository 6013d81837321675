// Reading and printing the benchmarks' figures: percentiles, ratios and a table with one column
// per build measured, and the target of each figure beside it where it has one.

export const percentile = (xs, p) => {
  const sorted = [...xs].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};

/** The middle value; with an even count, the mean of the two middle ones. */
export const median = (xs) => {
  const sorted = [...xs].sort((a, b) => a - b);
  const half = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
};

export const fixed = (digits) => (x) => (Number.isFinite(x) ? x.toFixed(digits) : 'n/a');

export const times = (x) => (Number.isFinite(x) ? `${x.toFixed(2)}×` : 'n/a');

/** Prints rows of [label, cell of each build..., target]; a row of one cell is a heading. */
export function printTable(names, rows) {
  const table = [['figure', ...names, 'target'], ...rows];
  const cellRows = table.filter((r) => r.length > 1);
  const widths = table[0].map((_, c) => Math.max(...cellRows.map((r) => (r[c] ?? '').length)));
  for (const row of table)
    console.log(
      row.length === 1
        ? row[0]
        : row
            .map((cell, c) => (cell ?? '').padEnd(widths[c]))
            .join('  ')
            .trimEnd(),
    );
}
