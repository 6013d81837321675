// The one failure of a dispatch: neither the pop-up nor the native path showed the message.

function causeText(cause: unknown): string {
  return cause instanceof Error ? cause.message : String(cause);
}

export class NotifyDeliveryError extends Error {
  /** Pop-up failure first, native failure second. */
  readonly causes: readonly unknown[];

  constructor(causes: readonly unknown[]) {
    super(causes.map(causeText).join(' | '));
    this.name = 'NotifyDeliveryError';
    this.causes = causes;
  }
}
