import { describe, expect, it } from 'vitest';
import { toBids } from '../model';
import { bidEditOptions, bidEditable, lotCount } from '../rules/actions';
import type { BidStatus } from '../rules/status';
import { editTarget, findBid } from './target';

describe('what the edit page offers for a bid', () => {
  const cancelled = 'This bid has been cancelled, so it can no longer be changed.';
  const closed = 'Bidding for this IPO is not open, so the bid can no longer be changed.';
  const late = 'Changes and cancellation closed at 4:50 PM IST on the last day of bidding.';
  const upiOnly = 'The UPI ID can be changed only while the bid is pending or has failed.';
  it.each<[BidStatus, number, boolean, boolean, boolean, 'yes' | 'over-limit' | 'no', string | null, boolean]>([
    // status, amount, IPO open, before 16:50 on the last day → UPI, cancel, note, "Edit" offered
    ['PENDING', 14_910, true, true, true, 'yes', null, true],
    ['FAILED', 14_910, true, true, true, 'yes', null, true],
    ['SUCCESS', 14_910, true, true, false, 'yes', upiOnly, true],
    ['PENDING', 200_000, true, true, true, 'yes', null, true],
    ['PENDING', 200_001, true, true, true, 'over-limit', null, true],
    ['SUCCESS', 250_000, true, true, false, 'over-limit', upiOnly, false],
    ['CANCELLED', 14_910, true, true, false, 'no', cancelled, false],
    ['PENDING', 14_910, false, false, false, 'no', closed, false],
    ['FAILED', 14_910, true, false, false, 'no', late, false],
  ])('%s of ₹%d (open %s, in time %s)', (status, amount, open, inTime, upi, cancel, note, editable) => {
    const options = bidEditOptions(status, amount, open, inTime);
    expect(options).toEqual({ upi, cancel, note });
    expect(bidEditable(options)).toBe(editable);
  });

  it.each([
    [26, 13, 2],
    [13, 13, 1],
    [20, 13, undefined],
    [26, undefined, undefined],
    [26, 0, undefined],
    [0, 13, undefined],
    [2.5, 1, undefined],
  ])('%d shares in lots of %s are %s lots', (quantity, lot, lots) => {
    expect(lotCount(quantity, lot)).toBe(lots);
  });
});

describe('the bid the edit page is asked for', () => {
  it.each<[unknown, ReturnType<typeof editTarget>]>([
    [{ id: 42, ipoId: 7 }, { id: '42', ipoId: '7' }],
    [{ id: 'B-9' }, { id: 'B-9', ipoId: '' }],
    [{ id: 'new' }, null],
    [{ id: '  ' }, null],
    [{ ipoId: 7 }, null],
    [null, null],
    ['42', null],
  ])('%o → %o', (payload, expected) => {
    expect(editTarget(payload)).toEqual(expected);
  });

  it('finds a bid by its id or its provisional id, and nothing for an unknown one', () => {
    const bids = toBids([{ id: 1, tempBidId: 'T1' }, { id: 2 }]);
    expect(findBid(bids, '2')?.id).toBe('2');
    expect(findBid(bids, 'T1')?.id).toBe('1');
    expect(findBid(bids, '3')).toBeUndefined();
  });
});
