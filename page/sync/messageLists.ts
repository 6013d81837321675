// List steps of the controller that the shared merge rules do not cover: lists ordered by id.
import type { Message } from '../client/types';

/** Both lists, the first occurrence of each id kept, highest id first, cut to `cap`. */
export function unionByIdNewestFirst(
  first: readonly Message[],
  second: readonly Message[],
  cap = Infinity,
): Message[] {
  const seen = new Set<number>();
  const union: Message[] = [];
  for (const message of [...first, ...second]) {
    if (seen.has(message.id)) continue;
    seen.add(message.id);
    union.push(message);
  }
  return union.sort((a, b) => b.id - a.id).slice(0, cap);
}

export function lowestId(list: readonly Message[]): number | null {
  return list.length === 0 ? null : Math.min(...list.map((m) => m.id));
}

export function highestId(list: readonly Message[]): number {
  return list.reduce((highest, m) => Math.max(highest, m.id), 0);
}
