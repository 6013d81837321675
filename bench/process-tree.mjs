// A process and its descendants (the host and its web engine processes), read from /proc: their
// memory and the CPU time they used.
import { execFileSync } from 'node:child_process';
import { closeSync, openSync, readFileSync, readSync, readdirSync } from 'node:fs';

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

/**
 * A value read from /proc/<process>/task/<thread>/`file` for every thread of the tree, by thread
 * id; `read(text, process, thread)` turns the file's text into it.
 */
function perThread(pid, file, read) {
  const values = new Map();
  for (const p of processTree(pid)) {
    let threads = [];
    try {
      threads = readdirSync(`/proc/${p}/task`);
    } catch {
      continue; // the process ended while we looked
    }
    for (const tid of threads) {
      try {
        values.set(tid, read(readFileSync(`/proc/${p}/task/${tid}/${file}`, 'utf8'), p, tid));
      } catch {
        // The thread ended while we looked.
      }
    }
  }
  return values;
}

/**
 * CPU time of every thread in the tree, in nanoseconds by thread id: the scheduler's own count,
 * finer than the clock ticks of `treeCpuTicks`, for the small figures of an idle program.
 */
export const treeThreadCpuNs = (pid) =>
  perThread(pid, 'schedstat', (text) => Number(text.split(' ')[0]));

/** What a process of the tree is: the web engine's process type ("renderer", "zygote") or its name. */
function processKind(pid) {
  try {
    const args = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    return /--type=([\w-]+)/.exec(args)?.[1] ?? readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return 'ended';
  }
}

/**
 * What each thread of the tree is, by thread id: its process's kind and the thread's name, e.g.
 * "renderer: Compositor" or "host: sql", with a number at the end of a name left out so that a pool's threads
 * count as one.
 */
export function treeThreadKinds(pid) {
  const kinds = new Map();
  return perThread(pid, 'comm', (name, p, tid) => {
    // The host by that name, and its main thread too, whatever its binary is called (the main
    // thread carries the binary's name), so that builds compare row by row.
    if (!kinds.has(p)) kinds.set(p, p === pid ? 'host' : processKind(p));
    if (Number(tid) === pid) return 'host: main thread';
    return `${kinds.get(p)}: ${name.trim().replace(/\d+$/, '')}`;
  });
}

/**
 * How the tree draws, as the libraries its processes mapped tell: through the OpenGL driver it
 * loaded (a software rasteriser where no GPU is), or in software, with no OpenGL driver at all.
 */
export function treeRenderingPath(pid) {
  const drivers = new Set();
  for (const p of processTree(pid)) {
    try {
      for (const [, name] of readFileSync(`/proc/${p}/maps`, 'utf8').matchAll(
        /\/dri\/(\w+)_dri\.so/g,
      ))
        drivers.add(name);
    } catch {
      // The process ended while we looked.
    }
  }
  if (drivers.size === 0) return 'software, no OpenGL driver loaded';
  const software = [...drivers].every((d) => /swrast|llvmpipe|softpipe/.test(d));
  return `OpenGL through ${[...drivers].join(', ')}${software ? ' (a software rasteriser)' : ''}`;
}

/** Milliseconds of CPU between two `treeThreadCpuNs` readings, by `treeThreadKinds` kind. */
export function cpuMsByKind(before, after, kinds) {
  const byKind = new Map();
  for (const [tid, time] of after) {
    const kind = kinds.get(tid) ?? 'other';
    byKind.set(kind, (byKind.get(kind) ?? 0) + (time - (before.get(tid) ?? 0)) / 1e6);
  }
  return byKind;
}

/** Milliseconds of CPU the tree used between two `treeThreadCpuNs` readings. */
export function cpuMsBetween(before, after) {
  let ns = 0;
  // A thread born in between counts from zero; one that ended in between is lost with its time.
  for (const [tid, time] of after) ns += time - (before.get(tid) ?? 0);
  return ns / 1e6;
}

const pageBytes = Number(execFileSync('getconf', ['PAGESIZE'], { encoding: 'utf8' }));

/** Page frames resident in one process (read as root: the frame numbers are hidden otherwise). */
function residentFrames(pid, frames) {
  let smaps;
  let pagemap;
  try {
    smaps = readFileSync(`/proc/${pid}/smaps`, 'utf8');
    pagemap = openSync(`/proc/${pid}/pagemap`, 'r');
  } catch {
    return; // the process ended while we looked
  }
  try {
    for (const [, from, to, rss] of smaps.matchAll(
      /^([0-9a-f]+)-([0-9a-f]+) [^\n]*\n(?:(?!Rss:)[^\n]*\n)*Rss:\s+(\d+)/gm,
    )) {
      if (rss === '0') continue;
      const first = parseInt(from, 16) / pageBytes;
      const entries = Buffer.alloc(((parseInt(to, 16) - parseInt(from, 16)) / pageBytes) * 8);
      readSync(pagemap, entries, 0, entries.length, first * 8);
      for (let at = 0; at < entries.length; at += 8) {
        const high = entries.readUInt32LE(at + 4);
        // Bit 63: present; bits 0-54: the frame number, read as 0 without the right to see it.
        if (!(high & 0x80000000)) continue;
        const frame = (high & 0x7fffff) * 2 ** 32 + entries.readUInt32LE(at);
        if (frame === 0)
          throw new Error('page frame numbers are hidden: run the benchmarks as root');
        frames.add(frame);
      }
    }
  } finally {
    closeSync(pagemap);
  }
}

/**
 * The tree's resident memory with every page counted once, however many of its processes map
 * it, and in full when processes outside the tree share it too, in KiB.
 */
export function treeUniqueKiB(pid) {
  const frames = new Set();
  for (const p of processTree(pid)) residentFrames(p, frames);
  return (frames.size * pageBytes) / 1024;
}
