// A stand-in for the host's credential service in page tests.
import type { FakeHost } from './testing';

export interface FakeCredentials {
  /** What the protected storage holds; null when there is no entry. */
  secret: string | null;
  /** Every later call of `command` (e.g. "credentials|write") fails with `error`; null heals it. */
  fail(command: string, error: string | null): void;
}

export function serveFakeCredentials(
  host: FakeHost,
  secret: string | null = null,
): FakeCredentials {
  const failures = new Map<string, string>();
  const fake: FakeCredentials = {
    secret,
    fail(command, error) {
      if (error === null) failures.delete(command);
      else failures.set(command, error);
    },
  };
  const serve = (command: string, run: (args: Record<string, unknown>) => unknown) =>
    host.handle(command, (args) => {
      const failure = failures.get(command);
      if (failure !== undefined) throw failure;
      return run(args);
    });
  serve('credentials|read', () => fake.secret);
  serve('credentials|write', (args) => {
    const value = String(args.secret);
    fake.secret = value === '' ? null : value;
    return null;
  });
  serve('credentials|delete', () => {
    fake.secret = null;
    return null;
  });
  return fake;
}
