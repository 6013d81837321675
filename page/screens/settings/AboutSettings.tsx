/** The About tab's body; its cards are not built yet. */
export function AboutSettings() {
  return null;
}
