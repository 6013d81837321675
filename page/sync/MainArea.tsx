import type { ComponentType } from 'react';
import { AlertCircleIcon, Button, ClockIcon, EmptyState, PlugIcon } from '../ui';
import { ConnectionErrorBanner } from './ConnectionErrorBanner';
import { DeliveryFailureBanner } from './DeliveryFailureBanner';
import { PendingDeleteBanner } from './PendingDeleteBanner';
import type { MainAppActions } from './runtime';
import {
  feedProps,
  settingsPanelProps,
  showsFeed,
  type FeedProps,
  type SettingsPanelProps,
} from './screenProps';
import type { MainAppState } from './state';
import { tokenProblemText } from './viewTexts';

export interface MainAreaScreens<Filter> {
  Feed: ComponentType<FeedProps<Filter>>;
  Settings: ComponentType<SettingsPanelProps>;
}

export interface MainAreaProps<Filter> {
  state: MainAppState<Filter>;
  actions: MainAppActions<Filter>;
  screens: MainAreaScreens<Filter>;
}

type ViewProps<F> = Omit<MainAreaProps<F>, 'screens'>;

function withTokenProblem<F>(state: MainAppState<F>, description: string) {
  return (
    <>
      {description}
      {state.tokenProblem !== null ? (
        <span className="mt-2 block text-om-danger">{tokenProblemText(state.tokenProblem)}</span>
      ) : null}
    </>
  );
}

const errorTitle = <F,>(state: MainAppState<F>) =>
  state.tokenRefused ? 'Gotify refused the client token' : 'Could not reach Gotify';

const errorDetail = <F,>(state: MainAppState<F>) =>
  withTokenProblem(state, state.connectionDetail ?? 'Check the URL and client token.');

function ConnectionView<F>({ state, actions }: ViewProps<F>) {
  const openSettings = (
    <Button type="button" onClick={actions.openSettings}>
      Open settings
    </Button>
  );
  if (!state.settingsLoaded) return <EmptyState icon={<ClockIcon size={48} />} title="Loading…" />;
  if (state.connectionState === 'not-configured')
    return (
      <EmptyState
        icon={<PlugIcon size={48} />}
        title="Connect to your Gotify server"
        description={withTokenProblem(
          state,
          'Add your Gotify server URL and a client token to start receiving messages.',
        )}
        action={openSettings}
      />
    );
  if (state.connectionState === 'error')
    return (
      <EmptyState
        icon={<AlertCircleIcon size={48} />}
        title={errorTitle(state)}
        description={errorDetail(state)}
        action={
          <div className="flex flex-wrap justify-center gap-2">
            <Button
              type="button"
              variant="secondary"
              onClick={() => void actions.refreshConnection()}
            >
              Retry
            </Button>
            {openSettings}
          </div>
        }
      />
    );
  return <EmptyState icon={<ClockIcon size={48} />} title="Connecting to Gotify…" />;
}

/** What the main window shows inside its frame, top to bottom. */
export function MainArea<F>({ state, actions, screens }: MainAreaProps<F>) {
  const { Feed, Settings } = screens;
  const feedShown = !state.settingsOpen && showsFeed(state);
  let body;
  if (state.settingsOpen) body = <Settings {...settingsPanelProps(state, actions)} />;
  else if (feedShown)
    body = (
      <>
        {state.connectionState === 'error' ? (
          <ConnectionErrorBanner
            title={errorTitle(state)}
            detail={errorDetail(state)}
            onRetry={() => void actions.refreshConnection()}
            onOpenSettings={actions.openSettings}
          />
        ) : null}
        {state.toastFailureCount > 0 ? (
          <DeliveryFailureBanner
            count={state.toastFailureCount}
            onDismiss={actions.dismissDeliveryFailure}
          />
        ) : null}
        <div className="min-h-0 flex-1">
          <Feed {...feedProps(state, actions)} />
        </div>
      </>
    );
  else body = <ConnectionView state={state} actions={actions} />;
  return (
    // The feed fills the main area and scrolls inside its own panes: the banners take their height
    // from the feed's rather than push it, and its detail footer, below the window. One box for
    // every view keeps the undo banner, with its countdown, across a change of view.
    <div className={feedShown ? 'flex h-full flex-col' : undefined}>
      {state.pendingDelete ? (
        <PendingDeleteBanner
          pending={state.pendingDelete}
          onUndo={actions.undoDelete}
          onDeleteNow={() => void actions.deleteNow()}
        />
      ) : null}
      {body}
    </div>
  );
}
