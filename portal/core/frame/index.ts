// The frame's public face for features and the composition root.
export { Frame, type FrameProps, type PageProps, type PageRegistry } from './Frame';
export { Navigator, browserHost, type FrameState, type NavigatorHost } from './navigator';
export { usePageMeta, applyPageMeta, documentTitle, type PageMeta } from './head';
export { syncTime, netTimeOffsetKey } from './timeSync';
export { Logo } from './Logo';
export {
  addressFor,
  isPageId,
  logoutEvent,
  navigateEvent,
  pageIds,
  pageTable,
  showLoginPromptEvent,
  timeSyncedEvent,
  type IpoRef,
  type NavigateDetail,
  type NavigatePayload,
  type PageId,
} from './pages';

import { navigateEvent as navigateEventName, type NavigateDetail as Detail } from './pages';

/** Asks the frame for another page: the only way pages move between each other. */
export function navigate(detail: Detail): void {
  window.dispatchEvent(new CustomEvent<Detail>(navigateEventName, { detail }));
}
