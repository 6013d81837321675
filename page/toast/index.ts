export { IconButton, type IconButtonProps, type IconButtonTone } from './IconButton';
export { ToastCard, type ToastCardProps } from './ToastCard';
export { ToastMedia } from './ToastMedia';
export { ToastWindow, type ToastWindowProps } from './ToastWindow';
export { toastBadgeBackgrounds, toastBadgeColors } from './toastBadge';
export { toastDurationMs, type ToastDismissTime } from './toastDuration';
export type { ToastPayload } from './toastPayload';
export {
  displaceWaiting,
  emptyToastQueue,
  promoteQueued,
  pushToast,
  removeToast,
  trimStack,
  type StackLimits,
  type ToastQueue,
} from './toastQueue';
export {
  applyToastStyle,
  coerceToastStyle,
  defaultToastStyle,
  toastStyleFields,
  toastStyleVariables,
  type ToastStyle,
  type ToastStyleField,
  type ToastStyleGroup,
  type ToastStyleKey,
} from './toastStyle';
