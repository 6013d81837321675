// The page's own Gotify client, exposed to the end-to-end suite inside the running main page.
import { createGotifyClient, openGotifyStream } from '../../../page/client';

declare global {
  interface Window {
    __gotifyProbe?: typeof probe;
  }
}

const probe = { createGotifyClient, openGotifyStream };
window.__gotifyProbe = probe;
