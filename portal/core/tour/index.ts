// The guided site tour.
export { SiteTour, prepareSiteTour } from './SiteTour';
export {
  autoStartDelayMs,
  cardPlace,
  highlightBox,
  isVisibleBox,
  settleExistingUser,
  startSiteTourEvent,
  startsBySelf,
  tourCompletedKey,
  tourShownOn,
} from './rules';
export type { Box, CardPlace, TourStorage, Viewport } from './rules';
export { tourSteps } from './steps';
export type { TourPlacement, TourStep } from './steps';
