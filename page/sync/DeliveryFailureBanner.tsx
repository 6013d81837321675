import { Button } from '../ui';
import { deliveryFailureText } from './viewTexts';

export interface DeliveryFailureBannerProps {
  count: number;
  onDismiss(): void;
}

export function DeliveryFailureBanner({ count, onDismiss }: DeliveryFailureBannerProps) {
  return (
    <div
      role="alert"
      className="mb-4 flex shrink-0 items-center gap-3 rounded-om border border-om-danger/40 bg-om-danger/10 px-4 py-2 text-sm text-om-danger"
    >
      <span className="flex-1">{deliveryFailureText(count)}</span>
      <Button type="button" variant="ghost" className="px-2 py-1 text-xs" onClick={onDismiss}>
        Dismiss
      </Button>
    </div>
  );
}
