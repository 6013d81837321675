import { useCallback, useReducer, type ComponentType } from 'react';
import type { FeedProps } from '../sync/screenProps';
import type { FeedFilter } from './feedFilter';
import { MessageFeed } from './MessageFeed';

/**
 * The feed under the controller. The controller numbers the host's selection requests and keeps
 * the last one; the feed selects a request's message once it is visible and withdraws it. The
 * number of the request used is kept here, outside the feed, which is unmounted while the
 * settings show: coming back to the feed must not select an old request's message again.
 */
export function createControlledFeed(): ComponentType<FeedProps<FeedFilter>> {
  let usedRequest = 0;
  return function ControlledFeed({ requestedSelectId, selectRequestCount, ...rest }) {
    const [, redraw] = useReducer((draws: number) => draws + 1, 0);
    const onSelectRequestUsed = useCallback(() => {
      usedRequest = selectRequestCount;
      redraw();
    }, [selectRequestCount]);
    const pending = requestedSelectId !== null && usedRequest !== selectRequestCount;
    return (
      <MessageFeed
        {...rest}
        requestedSelectId={pending ? requestedSelectId : null}
        onSelectRequestUsed={onSelectRequestUsed}
      />
    );
  };
}
