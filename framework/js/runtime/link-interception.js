// Injected after bridge.js. A link click that asks for a new browsing context (target "_blank",
// Ctrl or Shift) goes to the system's handler through the opener; no click ever navigates the
// application's own window away from its document, which would reload the application.
(() => {
  'use strict';
  const external = new Set(['http:', 'https:', 'mailto:', 'tel:']);

  const nearestLink = (event) => {
    for (const node of event.composedPath()) {
      if (node instanceof HTMLAnchorElement) return node.hasAttribute('href') ? node : null;
    }
    return null;
  };

  const parse = (anchor) => {
    try {
      return new URL(anchor.href);
    } catch {
      return null;
    }
  };

  const withoutFragment = (href) => href.split('#')[0];

  const isOwnOrigin = (url) => url.protocol === location.protocol && url.host === location.host;

  // A jump to a fragment of the current document stays; any other address of the
  // application's origin would replace the running page.
  const leavesDocument = (url) =>
    isOwnOrigin(url) &&
    !(url.href.includes('#') && withoutFragment(url.href) === withoutFragment(location.href));

  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = nearestLink(event);
    if (!anchor) return;
    const url = parse(anchor);
    const newContext = anchor.target === '_blank' || event.ctrlKey || event.shiftKey;

    if (newContext && url && external.has(url.protocol) && !isOwnOrigin(url)) {
      event.preventDefault();
      window.__framework
        .invoke('opener|open_url', { url: url.href })
        .catch((error) => console.warn('[opener]', error));
      return;
    }
    if (anchor.hasAttribute('download')) return;
    if (newContext || (url && leavesDocument(url))) event.preventDefault();
  });
})();
