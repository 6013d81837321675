import type { Timers } from '../client';
import { Button } from '../ui';
import { useCopyStatus, type TextClipboard } from './useCopyStatus';

export interface CopyBodyButtonProps {
  text: string;
  clipboard: TextClipboard | null;
  timers: Timers;
}

/** "Copy body" and its outcome; keyed by message, so a copy never reports on another one. */
export function CopyBodyButton({ text, clipboard, timers }: CopyBodyButtonProps) {
  const [copyStatus, copy] = useCopyStatus(clipboard, timers);
  return (
    <>
      <Button
        type="button"
        variant="ghost"
        title="Copy message body to clipboard"
        onClick={() => void copy(text)}
      >
        Copy body
      </Button>
      <span aria-live="polite" className="text-xs">
        {copyStatus === 'copied' ? <span className="text-om-success">Copied</span> : null}
        {copyStatus === 'failed' ? <span className="text-om-danger">Copy failed</span> : null}
      </span>
    </>
  );
}
