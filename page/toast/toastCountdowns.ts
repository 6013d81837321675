// One countdown per card on screen. A hover pauses it from timestamps (no ticking timer); a
// change of the card's duration starts it again from the full time.

export interface Clock {
  now(): number;
}

export interface Timers {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

/** What a card needs to draw its countdown bar. */
export interface CountdownView {
  durationMs: number;
  /** Left when the countdown last started or stopped. */
  remainingMs: number;
  paused: boolean;
}

export interface CountedCard {
  id: number;
  durationMs: number;
}

interface Slot {
  durationMs: number;
  remainingMs: number;
  hovered: boolean;
  leaving: boolean;
  startedAt: number | null;
  timer: unknown;
}

export interface Countdowns {
  /** Brings the slots in line with the cards on screen and the leaving ones, and runs them. */
  sync(cards: readonly CountedCard[], leaving: ReadonlySet<number>): void;
  hover(id: number, hovered: boolean): void;
  /** Back to the full duration, not hovered. */
  reset(id: number): void;
  view(id: number): CountdownView | undefined;
  dispose(): void;
}

export function createCountdowns(options: {
  clock: Clock;
  timers: Timers;
  onExpire: (id: number) => void;
}): Countdowns {
  const { clock, timers, onExpire } = options;
  const slots = new Map<number, Slot>();

  function fresh(durationMs: number): Slot {
    return {
      durationMs,
      remainingMs: durationMs,
      hovered: false,
      leaving: false,
      startedAt: null,
      timer: null,
    };
  }

  function stop(slot: Slot): void {
    if (slot.startedAt !== null)
      slot.remainingMs = Math.max(0, slot.remainingMs - (clock.now() - slot.startedAt));
    slot.startedAt = null;
    if (slot.timer !== null) timers.clearTimeout(slot.timer);
    slot.timer = null;
  }

  function run(id: number, slot: Slot): void {
    const shouldRun = !slot.hovered && !slot.leaving;
    if (!shouldRun) stop(slot);
    else if (slot.timer === null) {
      slot.startedAt = clock.now();
      slot.timer = timers.setTimeout(() => {
        slot.timer = null;
        slot.startedAt = null;
        slot.remainingMs = 0;
        onExpire(id);
      }, slot.remainingMs);
    }
  }

  return {
    sync(cards, leaving) {
      const shown = new Set(cards.map((card) => card.id));
      for (const [id, slot] of slots)
        if (!shown.has(id)) {
          stop(slot);
          slots.delete(id);
        }
      for (const card of cards) {
        let slot = slots.get(card.id);
        if (!slot || slot.durationMs !== card.durationMs) {
          if (slot) stop(slot);
          slot = fresh(card.durationMs);
          slots.set(card.id, slot);
        }
        slot.leaving = leaving.has(card.id);
        run(card.id, slot);
      }
    },
    hover(id, hovered) {
      const slot = slots.get(id);
      if (!slot) return;
      stop(slot);
      slot.hovered = hovered;
      run(id, slot);
    },
    reset(id) {
      const slot = slots.get(id);
      if (!slot) return;
      stop(slot);
      slot.remainingMs = slot.durationMs;
      slot.hovered = false;
      run(id, slot);
    },
    view(id) {
      const slot = slots.get(id);
      return (
        slot && {
          durationMs: slot.durationMs,
          remainingMs: slot.remainingMs,
          paused: slot.hovered || slot.leaving,
        }
      );
    },
    dispose() {
      for (const slot of slots.values()) stop(slot);
      slots.clear();
    },
  };
}
