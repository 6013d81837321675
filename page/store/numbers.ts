// Number rules shared by the settings' value rules.

/** A number value that is neither infinite nor not-a-number; numbers written as text are not. */
export function isFiniteNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

export function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

/** Rounded to the nearest integer (halves upward), then clamped; anything else is `fallback`. */
export function roundedInRange(value: unknown, min: number, max: number, fallback: number): number {
  return isFiniteNumber(value) ? clamp(Math.round(value), min, max) : fallback;
}
