import { describe, expect, it } from 'vitest';
import { readIpoRecord } from '../../ipo';
import { readCounter, readCounterSaved, readSyncAll, readSyncOne } from './api';
import { blankIpoForm, checkIpoForm, formFromRecord, type IpoForm, ipoWriteBody } from './ipoForm';
import { isValidIsin } from './isin';
import { mergeAdminIpos, searchEntries, tabEntries } from './ipoTabs';
import { allotmentOutBody, checkCounter, counterSavedMessage, gmpSavedMessage, planGmpSave } from './marketForms';

const good: IpoForm = {
  ...blankIpoForm,
  logoUrl: 'https://cdn.example.in/wakefit.png',
  symbol: 'WAKEFIT',
  name: 'Wakefit Innovations',
  registrar: 'MUFG Intime India',
  biddingStartDate: '2025-08-12',
  biddingEndDate: '2025-08-14',
  allotmentDate: '2025-08-15',
  lotSize: '75',
  minPrice: '185',
  maxPrice: '195',
  faceValue: '1',
  minBidQuantity: '75',
  isin: 'INE002A01018',
};

describe('ISIN check digit', () => {
  it.each([
    ['INE002A01018', true],
    ['ine009a01021', true],
    ['US0378331005', true],
    ['INE002A01019', false],
    ['INE002A0101', false],
    ['1NE002A01018', false],
  ])('%s → %s', (isin, valid) => expect(isValidIsin(isin)).toBe(valid));
});

describe('IPO form checks', () => {
  it.each<[Partial<IpoForm>, string]>([
    [{ logoUrl: '  ' }, 'Required field is missing: logo Url'],
    [{ biddingStartDate: '' }, 'Required field is missing: bidding Start Date'],
    [{ isin: '' }, 'Required field is missing: isin'],
    [{ maxPrice: '-5' }, 'Invalid number: maxPrice'],
    [{ lotSize: 'ten' }, 'Invalid number: lotSize'],
    [{ totalIssueSize_Amount: '1e3' }, 'Invalid number: totalIssueSize_Amount'],
    [{ lotSize: '0', minBidQuantity: '0' }, 'Lot Size must be a whole number of at least 1.'],
    [{ lotSize: '7.5' }, 'Lot Size must be a whole number of at least 1.'],
    [{ minPrice: '0' }, 'Min Price must be above 0.'],
    [{ minPrice: '200' }, 'Max Price must not be below Min Price.'],
    [{ minBidQuantity: '100' }, 'Min Bid Quantity must be a whole number of lots.'],
    [{ minBidQuantity: '0' }, 'Min Bid Quantity must be a whole number of lots.'],
    [{ maxPrice: '99999999' }, 'Max Price is too large.'],
    [{ biddingEndDate: '2025-08-11' }, 'Bidding End Date must not be before Bidding Start Date.'],
    [{ allotmentDate: '2025-08-13' }, 'Allotment Date must not be before Bidding End Date.'],
    [{ listingDate: '2025-08-14' }, 'Listing Date must not be before Allotment Date.'],
    [{ allotmentDate: '', listingDate: '2025-08-13' }, 'Listing Date must not be before Bidding End Date.'],
    [{ isin: 'INE002A01019' }, 'ISIN Number must be 12 characters with a valid check digit.'],
    [{ logoUrl: 'javascript:alert(1)' }, 'Image URL must be an http or https address.'],
    [{ doc_RHP_File: 'javascript:alert(1)' }, 'RHP File URL must be an http or https address.'],
    [{ doc_DRHF_File: 'data:text/html;base64,PHA+' }, 'DRHF File URL must be an http or https address.'],
    [{ symbol: 'WAKE FIT' }, 'Symbol Name may hold only letters, digits and & . _ - (at most 30).'],
    [{ aboutCompany: 'x'.repeat(1_000_000) }, 'About Company is too long (at most 20000 characters).'],
  ])('refuses %o', (change, message) => {
    expect(checkIpoForm({ ...good, ...change })).toBe(message);
  });

  it('accepts a sound form, inline logo pictures and a lower-case symbol', () => {
    expect(checkIpoForm(good)).toBeNull();
    expect(checkIpoForm({ ...good, symbol: 'wakefit', logoUrl: 'data:image/png;base64,iVBORw0KGgo=', minBidQuantity: '150' })).toBeNull();
  });
});

describe('IPO write body', () => {
  it('writes the session times on the picked days and leaves blank optionals out on create', () => {
    const body = ipoWriteBody({ ...good, symbol: ' WAKEFIT ', objectives: '  ' }, false);
    expect(body).toMatchObject({
      symbol: 'WAKEFIT',
      biddingStartDate: '2025-08-12T09:15:00',
      biddingEndDate: '2025-08-14T15:30:00',
      allotmentDate: '2025-08-15T00:00:00',
      lotSize: 75,
      maxPrice: 195,
      issuer: '',
      isApplicableForSHA: false,
      isApplicableForEMP: false,
    });
    for (const key of ['listingDate', 'objectives', 'doc_RHP_File', 'totalIssueSize_Shares'] as const) expect(body).not.toHaveProperty(key);
  });

  it('clears a blanked optional field on update', () => {
    const body = ipoWriteBody({ ...good, allotmentDate: '', doc_RHP_File: '', totalIssueSize_Amount: '', objectives: 'Expansion' }, true);
    expect(body).toMatchObject({ allotmentDate: null, listingDate: null, doc_RHP_File: null, totalIssueSize_Amount: null, objectives: 'Expansion' });
  });

  it('reads a saved record back into the same days and texts', () => {
    const record = readIpoRecord({
      ...ipoWriteBody(good, false),
      ipoId: 9,
      companyLogoUrl: 'ignored when logoUrl is present',
      totalIssueSize: 1200000,
    });
    const form = formFromRecord(record);
    expect(form).toMatchObject({ biddingStartDate: '2025-08-12', biddingEndDate: '2025-08-14', allotmentDate: '2025-08-15', lotSize: '75' });
    expect(form.logoUrl).toBe(good.logoUrl);
    expect(form.totalIssueSize_Shares).toBe('1200000');
    expect(formFromRecord(readIpoRecord({ allotmentDateFromEvents: '2025-09-01T00:00:00' }))).toMatchObject({
      allotmentDate: '2025-09-01',
      subType: 'MainBoard',
      exchange: 'NSE',
      issueType: 'EQUITY',
    });
  });

  it.each([
    [{ subType: 'sme', exchange: 'NSE, BSE', issueType: 'reits' }, { subType: 'SME', exchange: 'Both', issueType: 'REITS' }],
    [{ subType: 'Mainboard', exchange: 'BSE', issueType: 'IPO' }, { subType: 'MainBoard', exchange: 'BSE', issueType: 'EQUITY' }],
  ])('reads loose spellings %o into the choices offered', (raw, choices) => {
    expect(formFromRecord(readIpoRecord(raw))).toMatchObject(choices);
  });
});

describe('IPO tabs', () => {
  // A fixed market clock: 2025-08-13 12:00 wall time.
  const now = Date.UTC(2025, 7, 13, 12);
  const rec = (ipoId: number, symbol: string, start: string, end: string, status?: string) =>
    readIpoRecord({ ipoId, symbol, name: `${symbol} Ltd`, biddingStartDate: start, biddingEndDate: end, status });

  it('lists an IPO in both active answers once, with its upcoming status', () => {
    const both = rec(1, 'BOTH', '2025-08-20', '2025-08-22', 'Upcoming');
    const entries = mergeAdminIpos([rec(1, 'BOTH', '2025-08-20', '2025-08-22')], [both], [rec(1, 'BOTH', '2025-08-01', '2025-08-03')], now);
    expect(entries).toHaveLength(1);
    expect(entries[0]?.status).toBe('UPCOMING');
    expect(entries[0]?.record).toBe(both);
  });

  it('sorts open by start ascending and closed by end descending, undated last', () => {
    const entries = mergeAdminIpos(
      [rec(1, 'LATE', '2025-08-12', '2025-08-14'), rec(2, 'NODATE', '', ''), rec(3, 'EARLY', '2025-08-11', '2025-08-14')],
      [],
      [rec(4, 'OLD', '2025-07-01', '2025-07-03'), rec(5, 'NEWER', '2025-08-01', '2025-08-05'), readIpoRecord({ ipoId: 6, symbol: 'NONE' })],
      now,
    );
    expect(tabEntries(entries, 'OPEN').map((e) => e.key)).toEqual(['3', '1', '2']);
    expect(tabEntries(entries, 'CLOSED').map((e) => e.key)).toEqual(['5', '4', '6']);
    expect(searchEntries(tabEntries(entries, 'OPEN'), ' early ').map((e) => e.key)).toEqual(['3']);
    expect(searchEntries(tabEntries(entries, 'OPEN'), 'nodate ltd').map((e) => e.key)).toEqual(['2']);
  });
});

describe('GMP, allotment-out and counter forms', () => {
  it.each([
    [{ tab: 'OPEN', chosen: true, gmp: '-12.5', listingPrice: '' }, { plan: { gmp: -12.5 } }],
    [{ tab: 'OPEN', chosen: false, gmp: '10', listingPrice: '' }, { error: 'Please select an IPO.' }],
    [{ tab: 'UPCOMING', chosen: true, gmp: ' ', listingPrice: '' }, { error: 'GMP Price is required for Ongoing/Upcoming IPOs.' }],
    [{ tab: 'OPEN', chosen: true, gmp: '1,0', listingPrice: '' }, { error: 'Invalid GMP price format.' }],
    [{ tab: 'OPEN', chosen: true, gmp: '5', listingPrice: '-1' }, { plan: { gmp: 5 } }],
    [{ tab: 'CLOSED', chosen: false, gmp: '', listingPrice: '' }, { error: 'Please select an IPO and/or enter GMP Price or Listing Price.' }],
    [{ tab: 'CLOSED', chosen: false, gmp: '', listingPrice: '210' }, { error: 'Please select an IPO to update.' }],
    [{ tab: 'CLOSED', chosen: true, gmp: '', listingPrice: '-1' }, { error: 'Invalid listing price.' }],
    [{ tab: 'CLOSED', chosen: true, gmp: '', listingPrice: '210.5' }, { plan: { listingPrice: 210.5 } }],
    [{ tab: 'CLOSED', chosen: true, gmp: '3', listingPrice: '210' }, { plan: { gmp: 3, listingPrice: 210 } }],
  ] as const)('%o → %o', (input, outcome) => expect(planGmpSave(input)).toEqual(outcome));

  it('names what was saved', () => {
    expect(gmpSavedMessage({ gmp: 1, listingPrice: 2 })).toBe('GMP and Listing price saved successfully.');
    expect(gmpSavedMessage({ gmp: 0 })).toBe('GMP price saved successfully.');
    expect(gmpSavedMessage({ listingPrice: 0 })).toBe('Listing price saved successfully.');
  });

  it('builds the allotment-out body, leaving out blanks and keeping an unticked box', () => {
    expect(allotmentOutBody({ symbol: 'WAKEFIT', ipoId: 9, registrarId: ' 11921 ', registrar: ' ', out: false })).toEqual({
      is_allotment_out: false,
      symbol: 'WAKEFIT',
      ipoId: 9,
      registrarId: '11921',
    });
  });

  it.each([
    [true, '130888650', null],
    [false, '5', 'Please select an IPO.'],
    [true, '', 'Please enter a valid next value.'],
    [true, '-3', 'Please enter a valid next value.'],
    [true, '0', 'Please enter a valid next value.'],
    [true, '12.5', 'Please enter a valid next value.'],
  ])('counter chosen=%s %j → %s', (chosen, text, message) => expect(checkCounter(chosen, text)).toBe(message));

  it('reads the service answers', () => {
    expect(counterSavedMessage(readCounterSaved({ data: { action: 'created' } }))).toBe('Application counter created successfully.');
    expect(counterSavedMessage(readCounterSaved({}))).toBe('Application counter saved successfully.');
    expect(readCounter({ message: 'Current', data: { isAvailable: true, nextValue: 42 } })).toEqual({ isAvailable: true, nextValue: 42, message: 'Current' });
    expect(readSyncAll({ data: { totalIposChecked: 5, totalUpdated: 3 } })).toEqual({ totalIposChecked: 5, totalUpdated: 3, totalSkipped: 0 });
    expect(readSyncOne({ message: 'No quote', data: { updated: false } })).toEqual({ updated: false, newGmp: undefined, message: 'No quote' });
  });
});
