// Renders the About tab into the running main page, over the host's real updater service.
import { AboutSettings } from '../../../page/screens/settings/AboutSettings';
import { mountOverlay } from '../probe/overlay';

mountOverlay('about-probe', <AboutSettings />);
