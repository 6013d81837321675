// Renders the UI kit into the running main page, for screenshots in the real engine.
import { createRoot } from 'react-dom/client';
import { KitPreview } from './KitPreview';

const host = document.createElement('div');
host.id = 'kit-preview';
host.style.cssText = 'position:fixed;inset:0;overflow:auto;z-index:1000;';
host.style.background = 'rgb(var(--om-bg))';
document.body.appendChild(host);
createRoot(host).render(<KitPreview />);
