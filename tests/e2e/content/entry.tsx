// Renders a Markdown message through the page's content module into the running main page.
// The probe answers the media cache command itself with a data: URL, so the check does not
// depend on an image download; every other command goes to the real host.
import { setHost, type Host } from '@framework/core';
import { mountOverlay } from '../probe/overlay';
import { ContentPreview } from './ContentPreview';

const real = window.__framework;
if (!real) throw new Error('host bridge unavailable');

const cachedImage = `data:image/svg+xml;base64,${btoa(
  '<svg xmlns="http://www.w3.org/2000/svg" width="320" height="120">' +
    '<rect width="320" height="120" rx="12" fill="#0081a7"/>' +
    '<text x="160" y="68" font-size="24" text-anchor="middle" fill="white">cached image</text></svg>',
)}`;

const host: Host = {
  label: real.label,
  listen: (event, handler) => real.listen(event, handler),
  invoke: (command, args) =>
    command === 'get_cached_media' ? Promise.resolve(cachedImage) : real.invoke(command, args),
};
setHost(host);

mountOverlay('content-preview', <ContentPreview />);
