// The cards of the toast window: those on screen and those waiting for a free place. Every
// operation returns a new record (or the same one when nothing changed) and never edits its input.
import { clampMaxStack, type ToastOverflowMode } from '../store/toastSettings';
import type { ToastPayload } from './toastPayload';

export interface ToastQueue {
  /** On screen, newest first. */
  readonly stack: readonly ToastPayload[];
  /** Waiting while the stack is full in "queue" mode, oldest first. */
  readonly queue: readonly ToastPayload[];
}

export interface StackLimits {
  maxStack: number;
  overflowMode: ToastOverflowMode;
}

export const emptyToastQueue: ToastQueue = { stack: [], queue: [] };

function without(cards: readonly ToastPayload[], id: number): readonly ToastPayload[] {
  return cards.some((card) => card.id === id) ? cards.filter((card) => card.id !== id) : cards;
}

/** A card with an id already present replaces the old one. Cards pushed off the stack are dropped. */
export function pushToast(
  queue: ToastQueue,
  payload: ToastPayload,
  limits: StackLimits,
): ToastQueue {
  const max = clampMaxStack(limits.maxStack);
  const stack = without(queue.stack, payload.id);
  const waiting = without(queue.queue, payload.id);
  if (limits.overflowMode === 'queue' && stack.length >= max)
    return { stack, queue: [...waiting, payload] };
  return { stack: [payload, ...stack].slice(0, max), queue: waiting };
}

/** In "queue" mode, fills free places with the oldest waiting cards, the oldest first in the column. */
export function promoteQueued(queue: ToastQueue, limits: StackLimits): ToastQueue {
  if (limits.overflowMode !== 'queue') return queue;
  const max = clampMaxStack(limits.maxStack);
  const free = max - queue.stack.length;
  if (queue.queue.length === 0 || free <= 0) return queue;
  const promoted = queue.queue.slice(0, free);
  return {
    stack: [...promoted, ...queue.stack].slice(0, max),
    queue: queue.queue.slice(promoted.length),
  };
}

/**
 * Cards still waiting when the mode is no longer "queue" are shown as "displace" would have
 * shown them, oldest first, so none is left waiting unseen.
 */
export function displaceWaiting(queue: ToastQueue, maxStack: number): ToastQueue {
  if (queue.queue.length === 0) return queue;
  const limits: StackLimits = { maxStack, overflowMode: 'displace' };
  return queue.queue.reduce<ToastQueue>((result, card) => pushToast(result, card, limits), {
    stack: queue.stack,
    queue: [],
  });
}

export function removeToast(queue: ToastQueue, id: number): ToastQueue {
  const stack = without(queue.stack, id);
  const waiting = without(queue.queue, id);
  return stack === queue.stack && waiting === queue.queue ? queue : { stack, queue: waiting };
}

/** Keeps the newest cards; the rest are dropped, not queued. */
export function trimStack(queue: ToastQueue, max: number): ToastQueue {
  const m = clampMaxStack(max);
  return queue.stack.length <= m ? queue : { stack: queue.stack.slice(0, m), queue: queue.queue };
}
