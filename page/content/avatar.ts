/** A stable hue for an application id, 0 … 359 for every integer, negative ones included. */
export function avatarHue(id: number): number {
  return (((id * 137) % 360) + 360) % 360;
}

/** Up to two initials of a name, "?" for none; whole characters, never half a surrogate pair. */
export function avatarInitials(name: string | null | undefined): string {
  const words = (name ?? '').trim().split(/\s+/).filter(Boolean);
  if (words.length === 0) return '?';
  return words
    .slice(0, 2)
    .map((word) => String.fromCodePoint(word.codePointAt(0) ?? 0))
    .join('')
    .toUpperCase();
}
