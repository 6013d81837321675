import { startTransition, useEffect, useMemo, useReducer, useRef, useState } from 'react';
import { drawnSnapshots } from './drawnState';
import { animationFrames, handlingUserInput, subscribePerFrame } from './frameBatch';
import type { MainAppController } from './mainApp';
import { pacedFrames } from './pacedFrames';
import type { MainAppState } from './state';

const pageVisible = () => document.visibilityState !== 'hidden';
const windowHasFocus = () => document.hasFocus();

/**
 * The controller state the main window draws. While the window is hidden (in the tray, where it
 * spends most of its life) the drawing waits: messages that arrive then cost no rendering on their
 * way to the notification, and the window draws the newest state the moment it shows. A burst of
 * changes draws once per frame, and once a second while the window is shown without the focus
 * (the first change after a quiet spell at once; what waits, at the next frame once the focus
 * comes). A change the view on screen does not show (the store's count behind closed settings) is
 * not drawn. Changes draw in the background, in slices the page's other work runs between: a
 * frame of a burst that puts a hundred rows in the feed never holds the page for the whole
 * drawing. The user's own input draws at once, as a field drawn from the state would otherwise be
 * drawn back to an older text and keys typed meanwhile lost.
 */
export function useDrawnState<F>(
  app: Pick<MainAppController<F>, 'subscribe' | 'getState'>,
  duringInput: () => boolean = handlingUserInput,
  hasFocus: () => boolean = windowHasFocus,
): MainAppState<F> {
  const getDrawn = useMemo(() => drawnSnapshots(app.getState), [app]);
  // Each drawing reads the state as it is then, not as it was when the drawing was asked for.
  const [drawing, redraw] = useReducer((n: number) => n + 1, 0);
  const [visible, setVisible] = useState(pageVisible);
  // The snapshot the last drawing read: a change it holds already needs no drawing of its own.
  const read = useRef<MainAppState<F> | null>(null);

  useEffect(() => {
    const changed = () => (duringInput() ? redraw() : startTransition(redraw));
    const frames = pacedFrames(animationFrames, () => pageVisible() && !hasFocus());
    const undrawn = () => getDrawn() !== read.current;
    const unsubscribe = subscribePerFrame(app.subscribe, frames, duringInput, undrawn)(changed);
    changed(); // what changed before the subscription
    window.addEventListener('focus', frames.hurry);
    return () => {
      unsubscribe();
      window.removeEventListener('focus', frames.hurry);
    };
  }, [app, getDrawn, duringInput, hasFocus]);

  useEffect(() => {
    const changed = () => {
      const nowVisible = pageVisible();
      setVisible(nowVisible);
      if (nowVisible) redraw();
    };
    document.addEventListener('visibilitychange', changed);
    changed(); // a change between the first drawing and this subscription
    return () => document.removeEventListener('visibilitychange', changed);
  }, []);

  const live = useMemo(getDrawn, [getDrawn, drawing]);
  read.current = live;
  const drawn = useRef(live);
  if (visible) drawn.current = live;
  return drawn.current;
}
