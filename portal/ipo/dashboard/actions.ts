// What the dashboard asks of the rest of the portal: navigation by the window event the frame listens to.
import { firstPresent, textOf, type IpoCard } from '../rules';

function navigate(page: string, navItem: string, card: IpoCard): void {
  window.dispatchEvent(new CustomEvent('navigate', { detail: { page, navItem, ipoData: card } }));
}

export const viewDetails = (card: IpoCard): void => navigate('ipo-details', 'dashboard', card);
export const applyFor = (card: IpoCard): void => navigate('apply-ipo', 'bids', card);

/** The administrator's "ID:" tag: `ipoId`, else `id`. */
export function adminIdOf(card: IpoCard): string | undefined {
  return textOf(card.ipoId) ?? textOf(firstPresent(card.originalData, ['id']));
}

export const CLOSING_WARNING_TEXT =
  "Bidding closes in under 10 minutes. We'll do our best to push your bid to the exchange right away, but we can't guarantee it's processed in time — the final step happens on the exchange's side and may take a moment.";

export const APPLY_WARNING_TOOLTIP =
  "Bidding closes in under 10 minutes. We'll do our best to push your bid to the exchange right away, but we can't guarantee it's processed in time.";

export const CLOSING_SOON_LINE = 'Closing soon — bid may take time to reach the exchange';
