// The backup card's texts.
/** Before an import; a backup of another server will not keep the token of this one. */
export function importConfirmText(newServer: string | null): string {
  if (newServer === null)
    return 'Import this settings backup? This restores Ombrix preferences but keeps your current Gotify client token unchanged.';
  return `Import this settings backup? It points to another server, ${newServer}. This restores Ombrix preferences, but the current Gotify client token is removed and not sent there; you will enter the client token for that server.`;
}

export function exportedText(fileName: string): string {
  return `Settings backup saved as ${fileName} in your Downloads folder. The Gotify client token was not included.`;
}

export function exportFailedText(reason: string): string {
  return `Couldn't save the settings backup: ${reason}`;
}

/** After an import; a backup of another server came without the token of this one. */
export function importedText(newServer: string | null): string {
  if (newServer === null) return 'Settings backup imported. Current Gotify token was preserved.';
  return `Settings backup imported. It points to another server, ${newServer}, so the current Gotify token was not kept; enter the client token for that server.`;
}

export const importFailedText = 'Failed to import backup.';
export const openFolderFailedText = "Couldn't open Downloads folder.";
