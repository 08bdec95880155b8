import { describe, expect, it } from 'vitest';
import { toAccountView, type AccountView } from '../../accounts';
import { accountChoices, repeatedPans, unusableReason } from './accounts';
import { rupeesInWords } from './amountWords';
import { amountPaise, categoryOf, cutOffAllowed, readLots, rupeeFigure, upiCanTake } from './bid';
import { readIpoRecord } from '../../ipo';
import { ipoChoices, mergeRows, printableKind, searchRows, type FormRow } from './forms';

describe('amount in words', () => {
  it.each([
    [0, 'Rupees Zero Only'],
    [1_00, 'Rupees One Only'],
    [99_999_00, 'Rupees Ninety Nine Thousand Nine Hundred Ninety Nine Only'],
    [1_00_000_00, 'Rupees One Lakh Only'],
    [5_20_000_00, 'Rupees Five Lakh Twenty Thousand Only'],
    [1_23_45_678_00, 'Rupees One Crore Twenty Three Lakh Forty Five Thousand Six Hundred Seventy Eight Only'],
    [1_234_50, 'Rupees One Thousand Two Hundred Thirty Four and Paise Fifty Only'],
    [5, 'Rupees Zero and Paise Five Only'],
    [10_05_00_000_00, 'Rupees Ten Crore Five Lakh Only'],
    [1_234_00_00_000_00, 'Rupees One Thousand Two Hundred Thirty Four Crore Only'],
    [2_00_10_019_00, 'Rupees Two Crore Ten Thousand Nineteen Only'],
  ])('%i paise → %s', (paise, words) => {
    expect(rupeesInWords(paise)).toBe(words);
  });

  it.each([-1, 1.5, Number.NaN])('refuses %d', (paise) => {
    expect(() => rupeesInWords(paise)).toThrow(RangeError);
  });
});

describe('bid figures', () => {
  it.each([
    // lots, lot size, price (paise), amount, category, cut-off allowed, UPI can take
    [1, 14, 1_000_00, 14_000_00, 'RII', true, true],
    [10, 20, 1_000_00, 2_00_000_00, 'RII', true, true],
    [1, 1, 2_00_000_01, 2_00_000_01, 'NII', false, true],
    [25, 20, 1_000_00, 5_00_000_00, 'NII', false, true],
    [26, 20, 1_000_00, 5_20_000_00, 'NII', false, false],
    [3, 33, 123_50, 12_226_50, 'RII', true, true],
  ] as const)('%i lots of %i at %i paise', (lots, lotSize, pricePaise, amount, category, cutOff, upi) => {
    const a = amountPaise({ lots, lotSize, pricePaise });
    expect(a).toBe(amount);
    expect(categoryOf(a)).toBe(category);
    expect(cutOffAllowed(a)).toBe(cutOff);
    expect(upiCanTake(a)).toBe(upi);
  });

  it.each([
    ['3', 3, ''],
    [' 12 ', 12, ''],
    ['', 0, 'Enter the number of lots.'],
    ['0', 0, 'Apply for at least 1 lot.'],
    ['2.5', 0, 'Lots must be a whole number.'],
    ['-1', 0, 'Lots must be a whole number.'],
    ['100001', 0, 'At most 1,00,000 lots.'],
  ])('lots %j', (typed, lots, error) => {
    expect(readLots(typed)).toEqual({ lots, error });
  });

  it.each([
    [5_20_000_00, '5,20,000'],
    [1_234_50, '1,234.50'],
    [5, '0.05'],
  ])('figure of %i paise', (paise, text) => {
    expect(rupeeFigure(paise)).toBe(text);
  });
});

const complete = {
  id: 'a1',
  fullName: 'Meera Iyer',
  pan: 'ABCPE1234K',
  depositoryType: 'CDSL',
  clientId: '1208160012345678',
  bankName: 'HDFC Bank',
  bankIFSC: 'HDFC0000408',
  bankAccountNumber: '50100012345678',
};

function account(change: Record<string, unknown> = {}): AccountView {
  const view = toAccountView({ ...complete, ...change });
  if (!view) throw new Error('fixture');
  return view;
}

describe('which accounts can be chosen', () => {
  it.each([
    ['complete CDSL', {}, ''],
    ['complete NSDL', { depositoryType: 'NSDL', dpId: 'IN301348', clientId: '20000001' }, ''],
    ['no bank details', { bankName: '', bankIFSC: '', bankAccountNumber: '' }, 'No bank details: add them to this account to print a form.'],
    ['no account number', { bankAccountNumber: '' }, 'Bank details incomplete: bank name, IFSC and account number are all needed.'],
    ['no bank name', { bankName: ' ' }, 'Bank details incomplete: bank name, IFSC and account number are all needed.'],
    ['bad IFSC', { bankIFSC: 'HDFC1000408' }, 'The bank IFSC is not valid.'],
    ['no PAN', { pan: '' }, 'PAN missing or not valid.'],
    ['no client id', { clientId: '' }, 'No demat client ID.'],
    ['NSDL without DP ID', { depositoryType: 'NSDL', dpId: '' }, 'NSDL account without a DP ID.'],
    ['demat verification failed', { dpVerStatusFlag: 'F' }, 'Demat verification failed: fix the account first.'],
    ['name in another script', { fullName: 'मीरा अय्यर' }, 'The name has letters the printed form cannot show; use the name as in the demat account.'],
  ])('%s', (_label, change, reason) => {
    expect(unusableReason(account(change))).toBe(reason);
  });

  it('lists every account, the unusable ones with their reason', () => {
    const choices = accountChoices([account(), account({ id: 'a2', bankName: '', bankIFSC: '', bankAccountNumber: '' })]);
    expect(choices.map((c) => [c.account.id, c.selectable])).toEqual([
      ['a1', true],
      ['a2', false],
    ]);
  });

  it.each([
    ['two accounts of one PAN', [['a1', 'ABCPE1234K'], ['a2', 'abcpe1234k']], [], ['ABCPE1234K']],
    ['a PAN already on a form of another account', [['a1', 'ABCPE1234K']], [['a9', 'ABCPE1234K']], ['ABCPE1234K']],
    ['the account whose form is replaced', [['a1', 'ABCPE1234K']], [['a1', 'ABCPE1234K']], []],
    ['different PANs', [['a1', 'ABCPE1234K'], ['a2', 'ABCPF1234K']], [], []],
  ])('a PAN applies once per IPO: %s', (_label, chosen, existing, repeated) => {
    expect(
      repeatedPans(
        chosen.map(([id, panNumber]) => ({ id: id ?? '', panNumber: panNumber ?? '' })),
        existing.map(([accountId, panNumber]) => ({ accountId: accountId ?? '', panNumber: panNumber ?? '' })),
      ),
    ).toEqual(repeated);
  });
});

describe('search', () => {
  const rows = ['Meera Iyer', 'Kabir Rao', 'Aarav Sharma'].map((userName) => ({ userName }) as FormRow);
  it.each([
    ['', 3],
    ['RA', 3],
    ['rao', 1],
    ['  iyer ', 1],
    ['zz', 0],
  ])('%j finds %i', (search, n) => {
    expect(searchRows(rows, search)).toHaveLength(n);
  });
});

describe('IPO choices and rows', () => {
  // 10 Mar 2026, 11:00 on the market clock: bidding of an issue open from the 9th to the 11th is on.
  const now = Date.UTC(2026, 2, 10, 11, 0);
  const base = { biddingStartDate: '2026-03-09', biddingEndDate: '2026-03-11', status: 'Open', lotSize: 14, minPrice: 950, maxPrice: 1000 };

  it.each([
    ['open, band and lot known', {}, 1, ''],
    ['bidding over', { biddingEndDate: '2026-03-09' }, 0, undefined],
    ['not open yet', { status: 'Upcoming', biddingStartDate: '2026-03-12', biddingEndDate: '2026-03-14' }, 0, undefined],
    ['no price band', { minPrice: undefined, maxPrice: undefined }, 1, 'Price band not announced yet.'],
    ['no lot size', { lotSize: 0 }, 1, 'Lot size not announced yet.'],
  ])('%s', (_label, change, count, reason) => {
    const choices = ipoChoices([readIpoRecord({ ipoId: 7, name: 'Alpha Ltd', symbol: 'ALPHA', ...base, ...change })], now);
    expect(choices).toHaveLength(count);
    if (count) expect(choices[0]?.reason).toBe(reason);
  });

  it('the price is the upper end of the band, in paise', () => {
    const [choice] = ipoChoices([readIpoRecord({ ipoId: 7, name: 'Alpha Ltd', ...base, minPrice: 123.5, maxPrice: 130.45 })], now);
    expect([choice?.minPricePaise, choice?.pricePaise]).toEqual([12_350, 13_045]);
  });

  it("a new form replaces the same account's form for the same IPO and kind only", () => {
    const row = (id: string, accountId: string, ipoKey: string) => ({ id, accountId, kind: printableKind, ipo: { key: ipoKey } }) as FormRow;
    const merged = mergeRows([row('1', 'a', 'x'), row('2', 'b', 'x'), row('3', 'a', 'y')], [row('4', 'a', 'x')]);
    expect(merged.map((r) => r.id)).toEqual(['2', '3', '4']);
  });
});
