// For tests: the eves of the 2024 daylight-saving changes of Europe and of North America, as
// local [zone, month, day]. Whichever of those zones runs the suite, two of them cross a change.
export const daylightSavingEves: ReadonlyArray<readonly [string, number, number]> = [
  ['Europe, spring', 2, 30],
  ['Europe, autumn', 9, 26],
  ['North America, spring', 2, 9],
  ['North America, autumn', 10, 2],
];

/** The local clock reading of a moment: [month, day, hours, minutes]. */
export function localReading(moment: number | Date): number[] {
  const d = new Date(moment);
  return [d.getMonth(), d.getDate(), d.getHours(), d.getMinutes()];
}
