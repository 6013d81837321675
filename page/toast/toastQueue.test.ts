import {
  displaceWaiting,
  emptyToastQueue,
  promoteQueued,
  pushToast,
  removeToast,
  trimStack,
  type StackLimits,
  type ToastQueue,
} from './toastQueue';
import type { ToastPayload } from './toastPayload';

function card(id: number, priority = 5): ToastPayload {
  return {
    id,
    appId: 1,
    appName: 'app',
    title: `t${id}`,
    body: '',
    priority,
    date: '2024-01-01T00:00:00Z',
    isMarkdown: false,
  };
}

/** A queue written as ids: stack newest first, then the waiting list oldest first. */
function q(stack: number[], queue: number[] = []): ToastQueue {
  return { stack: stack.map((id) => card(id)), queue: queue.map((id) => card(id)) };
}

function ids(queue: ToastQueue): { stack: number[]; queue: number[] } {
  return { stack: queue.stack.map((c) => c.id), queue: queue.queue.map((c) => c.id) };
}

const displace = (maxStack: number): StackLimits => ({ maxStack, overflowMode: 'displace' });
const queued = (maxStack: number): StackLimits => ({ maxStack, overflowMode: 'queue' });

describe('pushToast', () => {
  it.each([
    ['max 1, displace: the new card replaces the shown one', q([1]), 2, displace(1), [2], []],
    ['max 1, queue: the second card waits', q([1]), 2, queued(1), [1], [2]],
    ['displace cuts the oldest off', q([3, 2, 1]), 4, displace(3), [4, 3, 2], []],
    ['queue with free places goes on the stack', q([1]), 2, queued(3), [2, 1], []],
    ['queue appends to the end of the waiting list', q([2, 1], [3]), 4, queued(2), [2, 1], [3, 4]],
    [
      'an id on screen replaces its card and moves first',
      q([3, 2, 1]),
      1,
      displace(3),
      [1, 3, 2],
      [],
    ],
    [
      'an id on screen in a full queue stack takes its own place',
      q([2, 1]),
      1,
      queued(2),
      [1, 2],
      [],
    ],
    [
      'a waiting id moves to the end of the waiting list',
      q([2, 1], [3, 4]),
      3,
      queued(2),
      [2, 1],
      [4, 3],
    ],
    ['a waiting id goes onto the stack in displace', q([2, 1], [3]), 3, displace(2), [3, 2], []],
    ['the maximum is clamped (0 counts as 1)', q([1]), 2, displace(0), [2], []],
    ['a non-finite maximum counts as 3', q([3, 2, 1]), 4, displace(Number.NaN), [4, 3, 2], []],
  ])('%s', (_name, before, id, limits, stack, waiting) => {
    expect(ids(pushToast(before, card(id), limits))).toEqual({ stack, queue: waiting });
  });

  it('never changes its input', () => {
    const before = q([2, 1], [3]);
    const snapshot = ids(before);
    pushToast(before, card(4), queued(2));
    pushToast(before, card(1), displace(1));
    expect(ids(before)).toEqual(snapshot);
  });

  it('keeps the new payload for a replaced id', () => {
    const after = pushToast(q([1]), { ...card(1), title: 'new' }, displace(3));
    expect(after.stack[0].title).toBe('new');
  });
});

describe('promoteQueued', () => {
  it.each([
    [
      'two free places take the two oldest, oldest first',
      q([1], [2, 3, 4]),
      queued(3),
      [2, 3, 1],
      [4],
    ],
    ['a raised maximum promotes up to it', q([2, 1], [3, 4, 5]), queued(5), [3, 4, 5, 2, 1], []],
    ['one free place after a removal', q([], [2, 3]), queued(1), [2], [3]],
  ])('%s', (_name, before, limits, stack, waiting) => {
    expect(ids(promoteQueued(before, limits))).toEqual({ stack, queue: waiting });
  });

  it.each([
    ['displace mode', q([1], [2]), displace(3)],
    ['nothing waiting', q([1]), queued(3)],
    ['a full stack', q([2, 1], [3]), queued(2)],
    ['a stack above the maximum', q([3, 2, 1], [4]), queued(2)],
  ])('returns the same record: %s', (_name, before, limits) => {
    expect(promoteQueued(before, limits)).toBe(before);
  });
});

describe('displaceWaiting', () => {
  it('shows waiting cards as displace would, cutting the oldest', () => {
    expect(ids(displaceWaiting(q([2, 1], [3, 4]), 3))).toEqual({ stack: [4, 3, 2], queue: [] });
  });

  it('returns the same record when nothing waits', () => {
    const before = q([1]);
    expect(displaceWaiting(before, 3)).toBe(before);
  });
});

describe('removeToast and trimStack', () => {
  it.each([
    ['from the stack', q([2, 1], [3]), 1, [2], [3]],
    ['from the waiting list', q([2, 1], [3]), 3, [2, 1], []],
  ])('removeToast %s', (_name, before, id, stack, waiting) => {
    expect(ids(removeToast(before, id))).toEqual({ stack, queue: waiting });
  });

  it('removeToast of an unknown id returns the same record', () => {
    const before = q([2, 1], [3]);
    expect(removeToast(before, 9)).toBe(before);
    expect(removeToast(emptyToastQueue, 1)).toBe(emptyToastQueue);
  });

  it('trimStack from 5 to 2 drops the 3 oldest and queues none', () => {
    expect(ids(trimStack(q([5, 4, 3, 2, 1], [6]), 2))).toEqual({ stack: [5, 4], queue: [6] });
  });

  it('trimStack returns the same record when the stack fits', () => {
    const before = q([2, 1]);
    expect(trimStack(before, 2)).toBe(before);
    expect(trimStack(before, 8.4)).toBe(before);
  });
});
