/** The toast window loads the same document with a hash that begins "#/toast". */
export function isToastWindow(hash: string): boolean {
  return hash.startsWith('#/toast');
}
