// The bid actions behind the card and header buttons: refresh one and all, cancel, change UPI, export.
import { api, errorMessage, localKeys, readLocal, writeLocal } from '../../core/api';
import { formatIndianNumber } from '../../core/format';
import { confidentialMode, openDialog, showDialog } from '../../core/widgets';
import { downloadBlob } from '../../accounts';
import type { Bid } from '../model';
import { allSyncKey, checkBidUpi, parseCooldowns, type CooldownMap } from '../rules/actions';
import { csvText, exportFileName, numberCell, textCell } from '../rules/csv';
import { categoryText, lastUpdatedMs } from '../rules/status';
import { cardTime, type BidsIpo } from './items';

export const readBidCooldowns = (): CooldownMap => parseCooldowns(readLocal(localKeys.bidStatusSyncCooldowns));
export const readAllCooldowns = (): CooldownMap => parseCooldowns(readLocal(localKeys.bidAllSyncCooldowns));

function remember(key: typeof localKeys.bidStatusSyncCooldowns | typeof localKeys.bidAllSyncCooldowns, id: string, at: number): CooldownMap {
  const map = { ...parseCooldowns(readLocal(key)), [id]: at };
  writeLocal(key, JSON.stringify(map));
  return map;
}

const rupees = (n: number): string => `₹${formatIndianNumber(n, 0, 0)}`;
const orNa = (value: string): string => value || 'N/A';

/** Refreshes one bid from the exchange; true when it worked (the cooldown is then recorded). */
export async function refreshBid(bid: Bid, symbol: string): Promise<boolean> {
  if (!symbol || !bid.applicationNumber) {
    await showDialog({ kind: 'error', title: 'Error', body: "This bid is missing the exchange symbol or application number, so its status can't be refreshed.", confirmText: 'OK' });
    return false;
  }
  try {
    await api.bids.syncStatus(symbol, bid.applicationNumber);
    remember(localKeys.bidStatusSyncCooldowns, bid.id, Date.now());
    return true;
  } catch (error) {
    await showDialog({ kind: 'error', title: 'Error', body: errorMessage(error, "Could not refresh this bid's status right now. Please try again shortly."), confirmText: 'OK' });
    return false;
  }
}

export async function refreshAll(ipo: BidsIpo, userId: string, whose: string, admin: boolean): Promise<boolean> {
  if (!ipo.symbol) {
    await showDialog({ kind: 'error', title: 'Error', body: "This IPO is missing its exchange symbol, so bids can't be refreshed.", confirmText: 'OK' });
    return false;
  }
  const asked = await showDialog({
    kind: 'question',
    title: 'Refresh All Bids?',
    body: (
      <>
        <p>
          This will pull the latest status for all {whose} bids on {ipo.displayName} straight from the exchange.
        </p>
        <p className="bids-note">
          Refresh All Bids is allowed once every 15 minutes{admin ? ' per account' : ''}. {admin ? "As an admin, this doesn't apply to you." : 'The option will disappear for 15 minutes after you confirm.'}
        </p>
      </>
    ),
    confirmText: 'Yes, Refresh All',
    cancelText: 'Cancel',
  });
  if (!asked.isConfirmed) return false;
  try {
    await api.bids.syncAllForUser(userId, ipo.symbol, false);
    remember(localKeys.bidAllSyncCooldowns, allSyncKey(userId, ipo.ipoId), Date.now());
    void showDialog({ kind: 'success', title: 'Refresh Requested', body: 'Bid statuses are being refreshed and will update shortly.', timerMs: 2500, hideButtons: true });
    return true;
  } catch (error) {
    await showDialog({ kind: 'error', title: 'Error', body: errorMessage(error, 'Could not refresh bids right now. Please try again shortly.'), confirmText: 'OK' });
    return false;
  }
}

function BidLines({ bid, upiLabel }: { bid: Bid; upiLabel: string }) {
  const mask = confidentialMode.mask;
  return (
    <dl className="bids-dialog-lines">
      <dt>Applicant Name:</dt>
      <dd>{orNa(mask('name', bid.applicantName))}</dd>
      <dt>Application Number:</dt>
      <dd>{orNa(bid.applicationNumber)}</dd>
      <dt>{upiLabel}</dt>
      <dd>{orNa(mask('upi', bid.upiUsedForBid))}</dd>
    </dl>
  );
}

export async function cancelBid(bid: Bid): Promise<boolean> {
  const asked = await showDialog({
    kind: 'warning',
    title: 'Cancel Bid?',
    body: (
      <>
        <p>Are you sure you want to cancel this bid? This action cannot be undone.</p>
        <BidLines bid={bid} upiLabel="UPI ID:" />
        <p>
          <strong>Bid Amount:</strong> {rupees(bid.bidAmount)}
        </p>
      </>
    ),
    confirmText: 'Yes, Cancel Bid',
    confirmVariant: 'danger',
    cancelText: 'No, Keep Bid',
  });
  if (!asked.isConfirmed) return false;
  const blocking = openDialog({ title: 'Cancelling...', loading: true, closeOnBackdrop: false, closeOnEscape: false });
  try {
    const result = await api.bids.delete(bid.id, 'Cancelled by the User (from Web)');
    blocking.close();
    if (!result.success) {
      await showDialog({ kind: 'error', title: 'Error', body: result.message || 'Failed to cancel the bid', confirmText: 'OK' });
      return false;
    }
    await showDialog({ kind: 'success', title: 'Cancelled!', body: result.message || 'Your bid has been cancelled successfully.', confirmText: 'OK' });
    return true;
  } catch (error) {
    blocking.close();
    await showDialog({ kind: 'error', title: 'Error', body: errorMessage(error, 'Something went wrong while cancelling the bid.'), confirmText: 'OK' });
    return false;
  }
}

export async function changeUpi(bid: Bid, closingSoon: boolean): Promise<boolean> {
  let typed = bid.upiUsedForBid;
  let accepted = '';
  const asked = await showDialog({
    kind: 'question',
    title: 'Change UPI ID',
    body: (
      <>
        {closingSoon ? (
          <p className="bids-note">
            <strong>Note:</strong> Bidding closes in under 10 minutes. We'll do our best to push this update to the exchange right away, but we can't guarantee it's processed in time — the final step happens on the exchange's side and may take a moment.
          </p>
        ) : null}
        <p>
          <strong>Important:</strong> You can modify the UPI ID only. If you want to change anything else, please cancel this bid, do the required changes, and then apply again.
        </p>
        <BidLines bid={bid} upiLabel="Current UPI ID:" />
        <label className="bids-dialog-field">
          New UPI ID:
          <input defaultValue={bid.upiUsedForBid} placeholder="e.g. name@upi" aria-label="New UPI ID" onChange={(e) => (typed = e.target.value)} />
        </label>
      </>
    ),
    confirmText: 'Update UPI',
    cancelText: 'Cancel',
    preConfirm: () => {
      const check = checkBidUpi(typed, bid.upiUsedForBid);
      if (!check.ok) return check.message;
      accepted = check.value;
      return undefined;
    },
  });
  if (!asked.isConfirmed || !accepted) return false;
  return submitUpiChange(bid, accepted);
}

/**
 * Sends a checked, lower-cased UPI ID for `bid` (only the UPI ID changes; the rest is sent as stored) and reports
 * the outcome in a dialog; true when the service took it.
 */
export async function submitUpiChange(bid: Bid, upiId: string): Promise<boolean> {
  const blocking = openDialog({ title: 'Updating UPI...', loading: true, closeOnBackdrop: false, closeOnEscape: false });
  try {
    const result = await api.bids.update(bid.id, {
      bidQuantity: bid.bidQuantity,
      bidPrice: bid.bidPrice,
      bidAtCutOff: bid.bidAtCutOff,
      nseSubCategory: bid.nseSubCategory || 'IND',
      upiId,
      updateReason: 'UPI ID changed',
    });
    blocking.close();
    if (!result.success) {
      await showDialog({ kind: 'error', title: 'Error', body: result.message || 'Failed to update UPI ID', confirmText: 'OK' });
      return false;
    }
    await showDialog({ kind: 'success', title: 'Updated!', body: result.message || 'UPI ID updated successfully.', confirmText: 'OK' });
    return true;
  } catch (error) {
    blocking.close();
    await showDialog({ kind: 'error', title: 'Error', body: errorMessage(error, 'Something went wrong while updating the UPI ID.'), confirmText: 'OK' });
    return false;
  }
}

export function bidsCsv(bids: readonly Bid[]): string {
  const mask = confidentialMode.mask;
  return csvText(
    bids.map((b) => [
      textCell(mask('name', b.applicantName)),
      textCell(mask('pan', b.applicantPan)),
      textCell(mask('demat', b.applicantDematNumber)),
      textCell(b.exchange),
      textCell(b.applicationNumber),
      textCell(b.bidReference),
      textCell(mask('upi', b.upiUsedForBid)),
      textCell(categoryText(b.nseCategory, b.nseSubCategory)),
      numberCell(b.bidQuantity),
      numberCell(b.bidPrice),
      numberCell(b.bidAmount),
      textCell(b.latestStatus),
      textCell(b.message),
      textCell(b.description),
      textCell(cardTime(b.createdAt)),
      textCell(cardTime(lastUpdatedMs(b.submittedAt, b.modifiedAt))),
      textCell(b.deletedReason, ''),
    ]),
  );
}

export function exportBids(ipo: BidsIpo, selected: readonly Bid[], allSelected: boolean): void {
  downloadBlob(new Blob([bidsCsv(selected)], { type: 'text/csv;charset=utf-8;' }), exportFileName(ipo.displayName, allSelected, new Date()));
}
