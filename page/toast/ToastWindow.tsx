import { useEffect, useState, useSyncExternalStore } from 'react';
import { joinClasses } from '../ui';
import { ToastCard } from './ToastCard';
import {
  createToastController,
  type ToastCardView,
  type ToastController,
  type ToastWindowView,
} from './toastController';
import { createToastHost } from './toastHost';

function pageToastController(): ToastController {
  return createToastController({
    host: createToastHost(),
    // The countdowns measure elapsed time: a clock set back must not hold a card for hours.
    clock: performance,
    timers: {
      setTimeout: (run, ms) => window.setTimeout(run, ms),
      clearTimeout: (handle) => window.clearTimeout(handle as number),
    },
    root: document.documentElement,
  });
}

const noView: ToastWindowView = { cards: [], placement: 'bottom-right', composited: false };
const noSubscription = () => () => {};

export interface ToastWindowProps {
  /** The window's logic; the page's own by default. */
  createController?: () => ToastController;
}

/** Root of the toast window: the column of cards, newest first. */
export function ToastWindow({ createController = pageToastController }: ToastWindowProps) {
  const [controller, setController] = useState<ToastController | null>(null);

  useEffect(() => {
    const created = createController();
    created.start();
    setController(created);
    return () => created.dispose();
  }, [createController]);

  const view = useSyncExternalStore(
    controller ? controller.subscribe : noSubscription,
    controller ? controller.view : () => noView,
  );
  if (!controller || view.cards.length === 0) return null;

  return (
    <div
      role="status"
      aria-live="polite"
      aria-label="Incoming Gotify notifications"
      className={joinClasses(
        'flex h-full w-full flex-col overflow-hidden',
        view.placement.startsWith('top') ? 'justify-start' : 'justify-end',
        view.composited ? 'bg-transparent p-2' : 'bg-om-bg',
      )}
    >
      {view.cards.map((card, index) => (
        <ToastSlot
          key={card.payload.id}
          card={card}
          spaced={!card.leaving && view.cards.slice(0, index).some((before) => !before.leaving)}
          controller={controller}
        />
      ))}
    </div>
  );
}

function ToastSlot({
  card,
  spaced,
  controller,
}: {
  card: ToastCardView;
  /** A visible card stands above it. */
  spaced: boolean;
  controller: ToastController;
}) {
  const { payload, leaving, countdown } = card;
  return (
    <div
      data-testid="toast-slot"
      className={joinClasses('toast-slot shrink-0', leaving && 'toast-slot-exit')}
      style={{
        height: leaving ? '0px' : 'var(--toast-card-height)',
        marginTop: spaced ? '8px' : '0px',
      }}
    >
      <div
        className={joinClasses('toast-card-enter', leaving && 'toast-card-exit')}
        style={{ height: 'var(--toast-card-height)' }}
      >
        <ToastCard
          payload={payload}
          durationMs={countdown.durationMs}
          remainingMs={countdown.remainingMs}
          paused={countdown.paused}
          onDismiss={() => controller.dismiss(payload.id)}
          onOpen={() => controller.open(payload.id)}
          onHoverChange={(hovered) => controller.hover(payload.id, hovered)}
        />
      </div>
    </div>
  );
}
