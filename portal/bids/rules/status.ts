// What a bid's fields mean on screen: its status, category, times, who cancelled it, and the IPO's totals.

export type BidStatus = 'PENDING' | 'SUCCESS' | 'FAILED' | 'CANCELLED';

/** Unknown or missing status texts count as pending: the bid is stored and not yet confirmed. */
export function normaliseStatus(latestStatus: string | null | undefined): BidStatus {
  switch ((latestStatus ?? '').trim().toLowerCase()) {
    case 'success':
      return 'SUCCESS';
    case 'failed':
      return 'FAILED';
    case 'cancel':
    case 'cancelled':
      return 'CANCELLED';
    default:
      return 'PENDING';
  }
}

export const statusLabels: Record<BidStatus, string> = {
  SUCCESS: 'Success',
  PENDING: 'Pending',
  FAILED: 'Failed',
  CANCELLED: 'Cancelled',
};

const subCategoryNames: Record<string, string> = { IND: 'Individual', SHA: 'Share Holder', EMP: 'Employee' };

/** "RETAIL (Individual)", or whichever half exists; "N/A" with neither. */
export function categoryText(nseCategory: string, nseSubCategory: string): string {
  const sub = nseSubCategory ? (subCategoryNames[nseSubCategory] ?? nseSubCategory) : '';
  if (nseCategory && sub) return `${nseCategory} (${sub})`;
  return nseCategory || sub || 'N/A';
}

export const platformNames: Record<number, string> = { 1: 'Android', 2: 'iOS', 3: 'Web', 4: 'RestAPI', 5: 'WhatsApp' };

function validTime(value: string): number | undefined {
  if (!value) return undefined;
  const ms = Date.parse(value);
  return Number.isNaN(ms) ? undefined : ms;
}

/** The later of the submission and modification times that are valid; undefined when neither is. */
export function lastUpdatedMs(submittedAt: string, modifiedAt: string): number | undefined {
  const a = validTime(submittedAt);
  const b = validTime(modifiedAt);
  if (a === undefined) return b;
  if (b === undefined) return a;
  return Math.max(a, b);
}

/** "User" when the owner cancelled (or nobody is named), else "Admin". */
export function cancelledBy(deletedBy: string, userId: string): 'User' | 'Admin' {
  return deletedBy === '' || deletedBy.toLowerCase() === userId.toLowerCase() ? 'User' : 'Admin';
}

export interface BidTotals {
  /** SUCCESS and PENDING amounts. */
  totalInvestment: number;
  /** SUCCESS amounts. */
  fundsBlocked: number;
  /** SUCCESS bids as a rounded percentage of the bids not cancelled; 0 when there are none. */
  successRate: number;
}

export function bidTotals(bids: readonly { status: BidStatus; bidAmount: number }[]): BidTotals {
  let totalInvestment = 0;
  let fundsBlocked = 0;
  let success = 0;
  let live = 0;
  for (const bid of bids) {
    const amount = Number.isFinite(bid.bidAmount) ? bid.bidAmount : 0;
    if (bid.status === 'SUCCESS') {
      fundsBlocked += amount;
      success += 1;
    }
    if (bid.status === 'SUCCESS' || bid.status === 'PENDING') totalInvestment += amount;
    if (bid.status !== 'CANCELLED') live += 1;
  }
  return { totalInvestment, fundsBlocked, successRate: live === 0 ? 0 : Math.round((success / live) * 100) };
}

export type StatusCounts = Record<'ALL' | BidStatus, number>;

export function statusCounts(bids: readonly { status: BidStatus }[]): StatusCounts {
  const counts: StatusCounts = { ALL: bids.length, SUCCESS: 0, PENDING: 0, FAILED: 0, CANCELLED: 0 };
  for (const bid of bids) counts[bid.status] += 1;
  return counts;
}

/** Ids whose status differs from the one remembered for them (new ids are not changes). */
export function changedIds(previous: ReadonlyMap<string, string>, bids: readonly { id: string; latestStatus: string }[]): string[] {
  const out: string[] = [];
  for (const bid of bids) {
    const before = previous.get(bid.id);
    if (before !== undefined && before !== bid.latestStatus) out.push(bid.id);
  }
  return out;
}

/** "Updated just now" / "Updated 12s ago" / "Updated 3m ago" / "Updated 2h ago". */
export function updatedAgo(elapsedMs: number): string {
  const s = Math.max(0, Math.floor(elapsedMs / 1000));
  if (s < 5) return 'Updated just now';
  if (s < 60) return `Updated ${String(s)}s ago`;
  if (s < 3600) return `Updated ${String(Math.floor(s / 60))}m ago`;
  return `Updated ${String(Math.floor(s / 3600))}h ago`;
}

/** The digits of a mobile as "XXXXXX1234"; "another user" without digits. Masked input stays masked. */
export function maskedMobile(mobile: string): string {
  if (/^X+\d{4}$/.test(mobile)) return mobile;
  const digits = mobile.replace(/\D/g, '');
  if (digits === '') return 'another user';
  return 'X'.repeat(Math.max(6, digits.length - 4)) + digits.slice(-4);
}
