import { useLayoutEffect, useRef } from 'react';
import type { ToastStyleOverrides } from '../../store/settings';
import { ToastCard } from '../../toast/ToastCard';
import { applyToastStyle } from '../../toast/toastStyle';
import { samplePreviewPayload } from './samplePreviewPayload';

const nothing = () => undefined;

/** The toast card with the edited style; the variables stay on this box, not on the page. */
export function ToastPreview({ style }: { style: ToastStyleOverrides }) {
  const frame = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (frame.current) applyToastStyle(frame.current, style);
  }, [style]);
  return (
    <div
      ref={frame}
      data-toast-preview="true"
      className="flex justify-center rounded-om border border-om-border bg-om-bg p-6"
    >
      <div className="w-[380px] max-w-full" style={{ height: 'var(--toast-card-height)' }}>
        <ToastCard
          payload={samplePreviewPayload}
          onDismiss={nothing}
          onOpen={nothing}
          onHoverChange={nothing}
        />
      </div>
    </div>
  );
}
