// What the dashboard asks of the rest of the portal: navigation by the window event the frame listens to.
import { navigate, type IpoRef } from '../../core/frame';
import type { IpoCard } from '../rules';

// The card model itself travels as `ipoData`; the frame reads its symbol, isin and name.
const asRef = (card: IpoCard): IpoRef => card as unknown as IpoRef;

export const viewDetails = (card: IpoCard): void =>
  navigate({ page: 'ipo-details', navItem: 'dashboard', ipoData: asRef(card) });
export const applyFor = (card: IpoCard): void => navigate({ page: 'apply-ipo', navItem: 'bids', ipoData: asRef(card) });

/** The administrator's "ID:" tag: `ipoId`, else `id`. */
export function adminIdOf(card: IpoCard): string | undefined {
  const id = card.ipoId ?? card.record.id;
  return id === undefined ? undefined : String(id);
}

export const CLOSING_WARNING_TEXT =
  "Bidding closes in under 10 minutes. We'll do our best to push your bid to the exchange right away, but we can't guarantee it's processed in time — the final step happens on the exchange's side and may take a moment.";

export const APPLY_WARNING_TOOLTIP =
  "Bidding closes in under 10 minutes. We'll do our best to push your bid to the exchange right away, but we can't guarantee it's processed in time.";

export const CLOSING_SOON_LINE = 'Closing soon — bid may take time to reach the exchange';

/** The id the subscription read takes (the service's numeric IPO id), if the card has one. */
export function subscriptionIdOf(card: IpoCard): string | undefined {
  const id = card.ipoId ?? card.record.id;
  return id !== undefined && /^\d+$/.test(String(id)) ? String(id) : undefined;
}
