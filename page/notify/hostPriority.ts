// The host reads a priority as a signed 32-bit integer and refuses the whole call otherwise.

const int32Min = -(2 ** 31);
const int32Max = 2 ** 31 - 1;

/** A missing or fractional priority is sent as 0; an integer beyond 32 bits as the nearest bound. */
export function hostPriority(priority: unknown): number {
  if (typeof priority !== 'number' || !Number.isInteger(priority)) return 0;
  return Math.min(int32Max, Math.max(int32Min, priority));
}
