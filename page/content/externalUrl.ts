/** The address as an absolute http(s) URL in normalised form, or null for anything else. */
export function toExternalUrl(href: string): string | null {
  let url: URL;
  try {
    url = new URL(href);
  } catch {
    return null;
  }
  return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : null;
}

export interface UrlOpener {
  openUrl(url: string): Promise<void>;
}

const loadOpener = (): Promise<UrlOpener> => import('@framework/opener');

/** Opens with the system's handler; if that fails, in a new browsing context. */
export async function openExternalUrl(
  url: string,
  load: () => Promise<UrlOpener> = loadOpener,
): Promise<void> {
  try {
    const opener = await load();
    await opener.openUrl(url);
  } catch {
    window.open(url, '_blank', 'noopener,noreferrer');
  }
}
