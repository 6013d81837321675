// Renders the UI kit into the running main page, for screenshots in the real engine.
import { mountOverlay } from '../probe/overlay';
import { KitPreview } from './KitPreview';

mountOverlay('kit-preview', <KitPreview />);
