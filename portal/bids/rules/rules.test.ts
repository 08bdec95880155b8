import { describe, expect, it } from 'vitest';
import { dayStart, marketNow } from '../../ipo';
import type { IpoApplicantEntry } from '../model';
import { cancellable, checkAccountUpi, checkBidUpi, inCooldown, modificationOpen, parseCooldowns, upiChangeable } from './actions';
import { csvText, exportFileName, numberCell, textCell } from './csv';
import { categoryCode, categoryLabels, cutOffAllowed, defaultLots, lotRange, priceWithinBand } from './lots';
import { appliedInfo, availabilityOf, rowState, selectAllSet, toggleSelection, type SelectableAccount } from './selection';
import { bidTotals, categoryText, cancelledBy, changedIds, lastUpdatedMs, maskedMobile, normaliseStatus, updatedAgo } from './status';

const main = (lotSize: number, maxPrice: number) => ({ subType: 'MainBoard', lotSize, maxPrice, minBidQuantity: lotSize });

describe('lot ranges', () => {
  it.each([
    ['main retail, lot 13 × ₹1,145', main(13, 1145), 'Retail (10000 to 2 lakh)', 1, 13],
    ['main HNI, lot 13 × ₹1,145', main(13, 1145), 'HNI (2 lakh to 5 lakh)', 14, 33],
    ['SME individual, 1,200/2,400/₹100', { subType: 'sme', lotSize: 1200, maxPrice: 100, minBidQuantity: 2400 }, 'Individual', 2, 2],
    ['SME sHNI, 1,200/2,400/₹100', { subType: 'SME', lotSize: 1200, maxPrice: 100, minBidQuantity: 2400 }, 'sHNI', 3, 4],
    // A lot of ₹20,000 divides ₹2,00,000: ten lots is still retail, so HNI starts at eleven.
    ['HNI where the lot amount divides ₹2,00,000', main(200, 100), 'HNI (2 lakh to 5 lakh)', 11, 25],
    ['retail where the lot amount divides ₹2,00,000', main(200, 100), 'Retail (10000 to 2 lakh)', 1, 10],
    ['shareholders are retail-like', main(13, 1145), 'Share Holder', 1, 13],
  ])('%s', (_name, ipo, label, min, max) => {
    const range = lotRange(ipo, label);
    expect(range?.options[0]?.lots).toBe(min);
    expect(range?.options.at(-1)?.lots).toBe(max);
    expect(defaultLots(range)).toBe(min);
  });

  it('a single retail lot above ₹2,00,000 offers nothing and chooses nothing', () => {
    const range = lotRange(main(100, 2500), 'Retail (10000 to 2 lakh)');
    expect(range?.options).toEqual([]);
    expect(defaultLots(range)).toBeUndefined();
  });

  it.each([
    [{ subType: 'SME', lotSize: 1200, maxPrice: 100, minBidQuantity: undefined }, 'Individual'],
    [main(0, 100), 'Retail (10000 to 2 lakh)'],
    [main(13, 1145), 'Something else'],
  ])('no rule without the figures it needs (%#)', (ipo, label) => {
    expect(lotRange(ipo, label)).toBeUndefined();
  });

  it.each([
    ['Retail (10000 to 2 lakh)', 13, true],
    ['Retail (10000 to 2 lakh)', 14, false],
    ['HNI (2 lakh to 5 lakh)', 1, false],
    ['sHNI', 1, false],
    ['Employee', 1, true],
  ])('cut-off for %s at %i lots × ₹14,885: %s', (label, lots, allowed) => {
    expect(cutOffAllowed(label, lots, 13, 1145)).toBe(allowed);
  });

  it.each([
    [100, true],
    [105, true],
    [99.5, false],
    [102.5, false],
    [106, false],
  ])('price %d in the band 100-105: %s', (price, ok) => {
    expect(priceWithinBand(price, 100, 105)).toBe(ok);
  });
});

describe('categories', () => {
  it.each([
    [undefined, ['Retail (10000 to 2 lakh)', 'HNI (2 lakh to 5 lakh)']],
    [{ subType: 'SME', isApplicableForSHA: false, isApplicableForEMP: false }, ['Individual', 'sHNI']],
    [{ subType: 'MainBoard', isApplicableForSHA: true, isApplicableForEMP: true }, ['Retail (10000 to 2 lakh)', 'HNI (2 lakh to 5 lakh)', 'Share Holder', 'Employee']],
  ])('labels %#', (ipo, labels) => expect(categoryLabels(ipo)).toEqual(labels));

  it.each([
    [null, 'IND'],
    ['Retail (10000 to 2 lakh)', 'IND'],
    ['HNI (2 lakh to 5 lakh)', 'IND'],
    ['sHNI', 'IND'],
    ['Individual', 'IND'],
    ['Share Holder', 'SHA'],
    ['Employee', 'EMP'],
  ])('%s is sent as %s', (label, code) => expect(categoryCode(label)).toBe(code));
});

const account = (id: string, pan: string, extra: Partial<SelectableAccount> = {}): SelectableAccount => ({ id, panNumber: pan, isDefault: false, attention: false, ...extra });
const entry = (id: string, pan: string, extra: Partial<IpoApplicantEntry> = {}): IpoApplicantEntry => ({
  id, fullName: 'Asha Rao', upi: 'family@ybl', pan, hasBid: true, bidPlacedBy: '', lastBidAt: '', bidCount: 1, bidLatestStatus: 'PENDING', ...extra,
});

describe('availability and selection', () => {
  const a = account('1', 'ABCPA1234K');
  const b = account('2', 'abcpa1234k ', { isDefault: true });
  const c = account('3', 'BBCPB1234K');
  const d = account('4', 'CBCPC1234K', { attention: true });
  const e = account('5', 'DBCPD1234K');
  const all = [a, b, c, d, e];
  const byId = new Map(all.map((x) => [x.id, x]));

  it('matches entries by id, then by PAN, never by name or UPI ID', () => {
    // Entry 99 is another user's account on c's PAN; e shares name and UPI ID with the entries but not the PAN.
    const info = appliedInfo([entry('99', 'bbcpb1234k', { bidPlacedBy: 'XXXXXX4321' }), entry('2', 'ABCPA1234K', { hasBid: false })], all);
    expect(availabilityOf(c, info)).toBe('APPLIED');
    expect(rowState(c, info, [], byId)).toBe('APPLIED_OTHER_USER');
    expect(availabilityOf(e, info)).toBe('AVAILABLE');
    expect(availabilityOf(b, info)).toBe('AVAILABLE');
  });

  it('an applied account marks its PAN-twin as applied through another account', () => {
    const info = appliedInfo([entry('1', 'ABCPA1234K')], all);
    expect(rowState(a, info, [], byId)).toBe('APPLIED');
    expect(rowState(b, info, [], byId)).toBe('PAN_APPLIED');
  });

  it('one application per PAN: the twin of a selected account is shown and kept unselectable', () => {
    const info = appliedInfo([], all);
    const selected = toggleSelection([], a, info, byId);
    expect(selected).toEqual(['1']);
    expect(rowState(b, info, selected, byId)).toBe('SELECTED_VIA_OTHER');
    expect(toggleSelection(selected, b, info, byId)).toEqual(['1']);
    expect(toggleSelection(selected, d, info, byId)).toEqual(['1']);
    expect(toggleSelection(selected, a, info, byId)).toEqual([]);
  });

  it('Select All takes one account per PAN, the default one, and skips applied and attention accounts', () => {
    const info = appliedInfo([entry('3', 'BBCPB1234K')], all);
    expect(selectAllSet(all, info).sort()).toEqual(['2', '5']);
  });
});

describe('bid status and totals', () => {
  it.each([
    ['SUCCESS', 'SUCCESS'],
    [' pending ', 'PENDING'],
    ['Failed', 'FAILED'],
    ['Cancel', 'CANCELLED'],
    ['cancelled', 'CANCELLED'],
    ['Queued at exchange', 'PENDING'],
    ['', 'PENDING'],
  ])('%j counts as %s', (text, status) => expect(normaliseStatus(text)).toBe(status));

  it('totals: ₹28,000 invested, ₹14,000 blocked, 50% success', () => {
    expect(bidTotals([
      { status: 'SUCCESS', bidAmount: 14000 },
      { status: 'PENDING', bidAmount: 14000 },
      { status: 'CANCELLED', bidAmount: 14000 },
    ])).toEqual({ totalInvestment: 28000, fundsBlocked: 14000, successRate: 50 });
    expect(bidTotals([]).successRate).toBe(0);
  });

  it.each([
    ['RETAIL', 'IND', 'RETAIL (Individual)'],
    ['HNI', 'SHA', 'HNI (Share Holder)'],
    ['', 'EMP', 'Employee'],
    ['RETAIL', 'XYZ', 'RETAIL (XYZ)'],
    ['', '', 'N/A'],
  ])('category %s/%s reads %s', (cat, sub, out) => expect(categoryText(cat, sub)).toBe(out));

  it('reads the later update time, who cancelled, what changed and how long ago', () => {
    expect(lastUpdatedMs('2026-12-15T05:00:00Z', '2026-12-15T06:00:00Z')).toBe(Date.parse('2026-12-15T06:00:00Z'));
    expect(lastUpdatedMs('', 'nonsense')).toBeUndefined();
    expect(cancelledBy('', '7')).toBe('User');
    expect(cancelledBy('9', '7')).toBe('Admin');
    expect(changedIds(new Map([['1', 'PENDING'], ['2', 'PENDING']]), [
      { id: '1', latestStatus: 'SUCCESS' },
      { id: '2', latestStatus: 'PENDING' },
      { id: '3', latestStatus: 'FAILED' },
    ])).toEqual(['1']);
    expect([3000, 12000, 180000, 7_200_000].map(updatedAgo)).toEqual(['Updated just now', 'Updated 12s ago', 'Updated 3m ago', 'Updated 2h ago']);
    expect([maskedMobile('9876543210'), maskedMobile('XXXXXX3210'), maskedMobile('')]).toEqual(['XXXXXX3210', 'XXXXXX3210', 'another user']);
  });
});

describe('bid actions', () => {
  it.each([
    [200000, true],
    [199999, true],
    [200001, false],
  ])('a bid of ₹%i may be cancelled: %s', (amount, ok) => expect(cancellable(amount)).toBe(ok));

  it('UPI change only for pending and failed bids', () => {
    expect(['PENDING', 'FAILED', 'SUCCESS', 'CANCELLED'].map((s) => upiChangeable(s as never))).toEqual([true, true, false, false]);
  });

  const last = dayStart('2026-12-17T00:00:00') ?? 0;
  const at = (day: number, h: number, m: number) => Date.UTC(2026, 11, day, h, m);
  it.each([
    ['a day before the last', at(16, 16, 55), true],
    ['last day 16:49', at(17, 16, 49), true],
    ['last day 16:50', at(17, 16, 50), false],
    ['last day 16:59', at(17, 16, 59), false],
  ])('changes allowed %s: %s', (_name, now, ok) => expect(modificationOpen(true, last, now)).toBe(ok));

  it('a closed IPO allows no change', () => expect(modificationOpen(false, undefined, marketNow())).toBe(false));

  it.each([
    ['', 'a@ybl', 'UPI ID is required'],
    ['A@YBL', 'a@ybl', 'New UPI ID must be different from current UPI ID'],
    ['nobody', 'a@ybl', 'Please enter a valid UPI ID (must contain @)'],
    ['x@y@z', 'a@ybl', 'Invalid UPI ID format (e.g., name@upi).'],
    ['a b@ybl', 'a@ybl', 'Invalid UPI ID format (e.g., name@upi).'],
    ['vikram@811kotak', 'a@ybl', 'Invalid UPI ID format (e.g., name@upi).'],
  ])('bid UPI %j refused: %s', (typed, current, message) => expect(checkBidUpi(typed, current)).toEqual({ ok: false, message }));

  it('a bid UPI ID is trimmed and lower-cased', () => expect(checkBidUpi('  Asha.Rao@OKAXIS ', 'a@ybl')).toEqual({ ok: true, value: 'asha.rao@okaxis' }));

  // An ID an account was saved with can be bid with: handles may carry digits after their first letter.
  it('a handle with digits is a UPI ID for bids as for accounts', () => {
    expect(checkBidUpi('vikram.shah@kotak811', 'a@ybl')).toEqual({ ok: true, value: 'vikram.shah@kotak811' });
    expect(checkAccountUpi('vikram.shah@kotak811', 'a@ybl')).toEqual({ ok: true, value: 'vikram.shah@kotak811' });
  });

  it('the account UPI modal closes on the same ID in other letters', () => {
    expect(checkAccountUpi('ASHA@YBL', 'asha@ybl')).toEqual({ ok: 'same' });
    expect(checkAccountUpi(' ', 'asha@ybl')).toEqual({ ok: false, message: 'UPI ID cannot be empty.' });
  });

  it('cooldowns last 15 minutes and survive unreadable storage', () => {
    const map = parseCooldowns(JSON.stringify({ 7: 1_000_000, bad: 'x' }));
    expect(map).toEqual({ 7: 1_000_000 });
    expect(inCooldown(map, '7', 1_000_000 + 899_999)).toBe(true);
    expect(inCooldown(map, '7', 1_000_000 + 900_000)).toBe(false);
    expect(parseCooldowns('{nope')).toEqual({});
  });
});

describe('CSV export', () => {
  it.each([
    ['Asha "Mini" Rao', '"Asha ""Mini"" Rao"'],
    ['=HYPERLINK("x")', '"\'=HYPERLINK(""x"")"'],
    ['+91 call', '"\'+91 call"'],
    ['-2+3', '"\'-2+3"'],
    ['@SUM(A1)', '"\'@SUM(A1)"'],
    ['', '"N/A"'],
  ])('cell %j', (value, cell) => expect(textCell(value)).toBe(cell));

  it('numbers are bare, missing ones 0; rows end with a line feed between them', () => {
    expect(numberCell(undefined)).toBe('0');
    expect(csvText([['"a"', '1']]).split('\n')).toHaveLength(2);
  });

  it.each([
    ['Acme Infra (NSE)', true, 'Bids_Acme_Infra_NSE_All_2026-12-15.csv'],
    ['Acme Infra (NSE)', false, 'Bids_Acme_Infra_NSE_Selected_2026-12-15.csv'],
    ['A&B--Co.', false, 'Bids_A_B_Co_Selected_2026-12-15.csv'],
  ])('file name of %s', (name, all, file) => expect(exportFileName(name, all, new Date('2026-12-15T20:00:00Z'))).toBe(file));
});

describe('polls that change nothing', () => {
  it('keep the very same list and bid objects, and only replace what changed', async () => {
    const { reuseUnchanged } = await import('../list/reuse');
    const { toBid } = await import('../model');
    const read = (status: string) => [toBid({ id: 1, latestStatus: 'SUCCESS' }), toBid({ id: 2, latestStatus: status })].filter((b) => b !== undefined);
    const first = read('PENDING');
    expect(reuseUnchanged(first, read('PENDING'))).toBe(first);
    const next = reuseUnchanged(first, read('FAILED'));
    expect(next).not.toBe(first);
    expect(next[0]).toBe(first[0]);
    expect(next[1]?.status).toBe('FAILED');
  });
});
