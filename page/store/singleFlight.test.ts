import { describe, expect, it } from 'vitest';
import { createSingleFlight } from './singleFlight';

// A write that the test ends by hand.
function controlledWrites() {
  const writes: Array<{ value: string; succeed(): void; fail(error: string): void }> = [];
  const write = (value: string) =>
    new Promise<void>((resolve, reject) => {
      writes.push({ value, succeed: resolve, fail: reject });
    });
  return { writes, write };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

type Outcome = 'ok' | string;

function outcome(promise: Promise<void>): Promise<Outcome> {
  return promise.then(
    () => 'ok',
    (error: string) => error,
  );
}

describe('single-flight saving', () => {
  it.each([
    ['no write fails', null, null, ['ok', 'ok', 'ok']],
    ['the first write fails', 'w1 failed', null, ['w1 failed', 'ok', 'ok']],
    ['the follow-up write fails', null, 'w2 failed', ['ok', 'w2 failed', 'w2 failed']],
    ['both writes fail', 'w1 failed', 'w2 failed', ['w1 failed', 'w2 failed', 'w2 failed']],
  ])('S1, S2, S3 when %s', async (_, firstError, secondError, expected) => {
    const { writes, write } = controlledWrites();
    const save = createSingleFlight(write);
    const settled: string[] = [];
    const calls = ['S1', 'S2', 'S3'].map((state) => {
      const result = outcome(save(state));
      void result.then(() => settled.push(state));
      return result;
    });

    await flush();
    expect(writes.map((w) => w.value)).toEqual(['S1']);
    if (firstError) writes[0].fail(firstError);
    else writes[0].succeed();
    await flush();
    expect(writes.map((w) => w.value)).toEqual(['S1', 'S3']);
    expect(settled).toEqual([]); // the first caller waits for the follow-up too

    if (secondError) writes[1].fail(secondError);
    else writes[1].succeed();
    expect(await Promise.all(calls)).toEqual(expected);
    expect(writes).toHaveLength(2);
  });

  it('starts a fresh write once everything has ended', async () => {
    const { writes, write } = controlledWrites();
    const save = createSingleFlight(write);
    const first = save('S1');
    await flush();
    writes[0].succeed();
    await first;
    const second = save('S2');
    await flush();
    expect(writes.map((w) => w.value)).toEqual(['S1', 'S2']);
    writes[1].succeed();
    await second;
  });

  it('never runs two writes at once', async () => {
    let running = 0;
    let most = 0;
    const save = createSingleFlight(async () => {
      running += 1;
      most = Math.max(most, running);
      await flush();
      running -= 1;
    });
    await Promise.all(Array.from({ length: 20 }, (_, i) => save(i)));
    expect(most).toBe(1);
  });
});
