// Which bid the edit page is asked for: the navigation payload's bid (a bid the bids page handed over, or only the
// id taken from the address on a reload), and finding it among the service's answer.
import { filledText, isRecord } from '../../core/api';
import type { Bid } from '../model';

export interface EditTarget {
  id: string;
  /** The IPO of the bid when the payload names it (narrows the read); "" when unknown. */
  ipoId: string;
}

/** The bid named by the payload; null for none, an id-less value or the address placeholder "new". */
export function editTarget(payloadBid: unknown): EditTarget | null {
  if (!isRecord(payloadBid)) return null;
  const id = filledText(payloadBid, 'id')?.trim() ?? '';
  if (id === '' || id === 'new') return null;
  return { id, ipoId: filledText(payloadBid, 'ipoId') ?? '' };
}

/** The bid whose id (or provisional id) is `id`. */
export const findBid = (bids: readonly Bid[], id: string): Bid | undefined => bids.find((b) => b.id === id || b.tempBidId === id);
