// A process and its descendants (the host and its web engine processes), read from /proc: their
// memory and the CPU time they used.
import { readFileSync, readdirSync } from 'node:fs';

const statFields = (pid) => {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
};

function children(pid) {
  const out = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (Number(statFields(entry)[1]) === pid) out.push(Number(entry));
    } catch {
      // The process ended while we looked.
    }
  }
  return out.flatMap((c) => [c, ...children(c)]);
}

export const processTree = (pid) => [pid, ...children(pid)];

/** A field of smaps_rollup ("Rss", "Pss") summed over the tree, in KiB. */
export function treeMemoryKiB(pid, field) {
  return processTree(pid).reduce((sum, p) => {
    try {
      const text = readFileSync(`/proc/${p}/smaps_rollup`, 'utf8');
      return sum + Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(text)?.[1] ?? 0);
    } catch {
      return sum;
    }
  }, 0);
}

/** User and system time of the tree, in clock ticks (100 a second on Linux). */
export function treeCpuTicks(pid) {
  return processTree(pid).reduce((sum, p) => {
    try {
      const fields = statFields(p);
      return sum + Number(fields[11]) + Number(fields[12]);
    } catch {
      return sum;
    }
  }, 0);
}

export const clockTicksPerSecond = 100;
