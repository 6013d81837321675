import type { ToastPayload } from '../../toast/toastPayload';

/** An invented notification for the style preview; long enough to fill more than the card's lines. */
export const samplePreviewPayload: ToastPayload = {
  id: -1,
  appId: -1,
  appName: 'REELS',
  appImage: null,
  mediaUrl: null,
  title: 'REELS | New film added to your library',
  body:
    'The Lighthouse Keeper (2021) · 2160p · 14.2 GB. On a storm-battered island off the northern ' +
    'coast, a retired sailor who tends the last manual lighthouse finds a stranded radio ' +
    'operator whose coded night messages slowly draw them both into a decades-old mystery at sea.',
  priority: 0,
  date: new Date().toISOString(),
  isMarkdown: false,
};
