import type { Message } from '../../../page/client/types';
import { extractMedia, MediaGallery, MessageBody } from '../../../page/content';
import { Card } from '../../../page/ui';

const gotifyUrl = 'https://gotify.example.test/';

const body = [
  '## Nightly backup',
  '',
  '| host | size | state |',
  '|---|---:|---|',
  '| alpha | 1.2 GB | ~~failed~~ ok |',
  '| beta | 800 MB | ok |',
  '',
  '- [x] databases',
  '- [ ] media library',
  '',
  'Details on https://status.example.test and in the log[^log].',
  '',
  '![throughput](img/throughput.svg "Throughput")',
  '',
  '&lt;img src=x onerror=alert(1)&gt; <script>alert(2)</script>',
  '',
  '[^log]: Kept for 30 days.',
].join('\n');

export const previewMessage: Message = {
  id: 1,
  appid: 1,
  title: 'Backup finished',
  message: body,
  priority: 5,
  date: '2024-03-10T12:34:56.123456789+01:00',
  extras: {
    'client::display': { contentType: 'text/markdown' },
    'client::notification': { bigImageUrl: 'https://gotify.example.test/img/cover.svg' },
  },
};

/** The detail pane's body and gallery for one Markdown message, for the end-to-end check. */
export function ContentPreview() {
  const media = extractMedia(previewMessage, gotifyUrl).filter((m) => m.source === 'notification');
  return (
    // Inline layout: the page's stylesheet only holds the classes that the page itself uses.
    <div
      style={{ display: 'flex', flexDirection: 'column', gap: 16, padding: 24 }}
      data-content-preview="true"
    >
      <Card style={{ padding: 24 }}>
        <MessageBody message={previewMessage} gotifyUrl={gotifyUrl} />
      </Card>
      <MediaGallery media={media} />
    </div>
  );
}
