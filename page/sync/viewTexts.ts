// The main area's own texts beyond the plain titles.

export const tokenProblemText = (reason: string) =>
  `The client token cannot be read from or saved to the system's credential storage: ${reason}`;

/** "Last toast delivery failed", the count when above 1, then where to look. */
export function deliveryFailureText(count: number): string {
  return `Last toast delivery failed${count > 1 ? ` (${count} times)` : ''}. Check Settings → Notifications.`;
}
