// The composition root: start-up in the order the portal depends on, then the frame.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { UpdateToast, stripCacheBuster } from '../admin';
import { localKeys, writeLocal } from '../core/api';
import { buildId } from '../core/config';
import { Frame, Navigator, syncTime } from '../core/frame';
import { installInteractionRules, startDecorativePointer, startInspectionGuard } from '../core/interaction';
import { SiteTour, prepareSiteTour } from '../core/tour';
import { ConfidentialSwitch } from '../core/widgets/confidential/ConfidentialSwitch';
import { loadConfidentialPrefs } from '../core/widgets/confidential/store';
import { NotificationBell } from '../profile';
import { pages } from './pages';

function setLightTheme(): void {
  const root = document.documentElement;
  root.setAttribute('data-theme', 'light');
  root.style.colorScheme = 'light';
  writeLocal(localKeys.theme, 'light');
}

setLightTheme();
startInspectionGuard();
// Masking must be decided before any page draws a PAN or UPI id.
loadConfidentialPrefs();
// The last "Update Now" left a cache-buster in the address; the frame reads a clean one.
stripCacheBuster();
// Whether this is someone's first visit is decided before the frame remembers a page.
prepareSiteTour();
const navigator = new Navigator();
installInteractionRules({ currentPage: () => navigator.getState().page });
navigator.start();
// The first page does not wait for the clock; IPO timings pick the offset up on "timeSynced".
void syncTime();

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <Frame
        navigator={navigator}
        pages={pages}
        confidentialSwitch={<ConfidentialSwitch />}
        notificationBell={<NotificationBell />}
      />
      <SiteTour navigator={navigator} />
      <UpdateToast />
    </StrictMode>,
  );
}
startDecorativePointer();
// The running build names itself, so a deployed page can be matched with the version.json beside it.
document.documentElement.dataset.build = buildId;
console.log('Vellora App loaded - Ready!');
