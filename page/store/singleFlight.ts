// Writes one value at a time. While a write runs, only the newest value asked for waits; the
// ones between are never written. A caller settles once its value, or a newer one, has been
// written, with the outcome of the write that carried it, and only after the follow-up write
// started at its end has ended.
interface Waiting<T> {
  value: T;
  settled: Promise<void>;
  resolve(): void;
  reject(error: unknown): void;
}

function waiting<T>(value: T): Waiting<T> {
  let resolve!: () => void;
  let reject!: (error: unknown) => void;
  const settled = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { value, settled, resolve, reject };
}

export function createSingleFlight<T>(
  write: (value: T) => Promise<void>,
): (value: T) => Promise<void> {
  let running = false;
  let pending: Waiting<T> | null = null;

  async function run(value: T): Promise<void> {
    let failure: { error: unknown } | null = null;
    try {
      await write(value);
    } catch (error) {
      failure = { error };
    }
    const next = pending;
    pending = null;
    if (next) {
      const followUp = run(next.value);
      followUp.then(next.resolve, next.reject);
      await followUp.catch(() => undefined);
    } else {
      running = false;
    }
    if (failure) throw failure.error;
  }

  return (value) => {
    if (running) {
      if (pending) pending.value = value;
      else pending = waiting(value);
      return pending.settled;
    }
    running = true;
    return run(value);
  };
}
