import type { Message } from '../client/types';
import { isMarkdownMessage, linkify, tooManyEmphasisRuns } from './markdown';
import { MarkdownBody } from './MarkdownBody';

export interface MessageBodyProps {
  message: Pick<Message, 'message' | 'extras'>;
  gotifyUrl?: string | null;
}

export function MessageBody({ message, gotifyUrl }: MessageBodyProps) {
  // A body built to stall the Markdown parser is shown as the text it is.
  if (isMarkdownMessage(message) && !tooManyEmphasisRuns(message.message)) {
    return (
      <div className="text-sm text-om-text-muted">
        <MarkdownBody source={message.message} variant="full" gotifyUrl={gotifyUrl} />
      </div>
    );
  }
  return (
    <p className="whitespace-pre-wrap break-words text-sm text-om-text-muted">
      {linkify(message.message)}
    </p>
  );
}
