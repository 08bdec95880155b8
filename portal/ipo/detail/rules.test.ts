import { describe, expect, it } from 'vitest';
import { readIpoRecord } from '../records';
import { toIpoCard } from '../rules';
import { flatRows, readDetailDocument } from './document';
import { detailPathValue, recordFromPayload, searchIpo, searchKeys } from './find';
import { categoryLots, quotaLimits } from './lots';
import { buildDetailModel, exchangeText } from './model';
import { objectsOfIssue, parseUtilisation } from './objects';
import { scheduleSteps, stepState } from './schedule';
import {
  columnHeader,
  flatTable,
  issueSizeItems,
  priceBandText,
  reservationTable,
  safeLink,
  webHref,
  youTubeVideo,
} from './sections';

/** A card as the dashboard hands it over, made from a record as the service sends it. */
const cardOf = (raw: Record<string, unknown>) => toIpoCard(readIpoRecord(raw), 0);
const objectivesOf = (list: unknown) => readDetailDocument({ data: { ipoIssueObjectives: list } })?.objectives ?? [];
import { gmpHeadline, readTrend, sparkline } from './trend';

const open = () => 'OPEN' as const;

describe('investment per category', () => {
  const base = { minPrice: undefined, cutoffPrice: undefined, minBidQuantity: undefined };
  it.each([
    // label, input, expected [label, lots, shares, amount][]
    [
      'mainboard ₹14,950 lot',
      { ...base, subType: 'MainBoard', lotSize: 13, maxPrice: 1150 },
      [
        ['Retail (min)', 1, 13, 14950],
        ['Retail (max)', 13, 169, 194350],
        ['sHNI (min)', 14, 182, 209300],
        ['sHNI (max)', 66, 858, 986700],
        ['bHNI (min)', 67, 871, 1001650],
      ],
    ],
    [
      'a lot above ₹2,00,000 still allows one retail lot',
      { ...base, subType: '', lotSize: 1000, maxPrice: 250 },
      [
        ['Retail (min)', 1, 1000, 250000],
        ['Retail (max)', 1, 1000, 250000],
        ['sHNI (min)', 2, 2000, 500000],
        ['sHNI (max)', 4, 4000, 1000000],
        ['bHNI (min)', 5, 5000, 1250000],
      ],
    ],
    [
      'SME 1,200 lot with a 2,400 minimum bid',
      { ...base, subType: ' sme ', lotSize: 1200, maxPrice: 95, minBidQuantity: 2400 },
      [
        ['Individual (min)', 2, 2400, 228000],
        ['Individual (max)', 2, 2400, 228000],
        ['HNI (min)', 3, 3600, 342000],
      ],
    ],
    [
      'upper price missing: the cut-off price is used',
      { ...base, subType: 'SME', lotSize: 1000, maxPrice: undefined, cutoffPrice: 120, minBidQuantity: 1500 },
      [
        ['Individual (min)', 2, 2000, 240000],
        ['Individual (max)', 2, 2000, 240000],
        ['HNI (min)', 3, 3000, 360000],
      ],
    ],
  ])('%s', (_name, input, expected) => {
    const table = categoryLots(input);
    if (table.kind !== 'cards') throw new Error(`expected cards, got ${table.kind}`);
    expect(table.cards.map((c) => [c.label, c.lots, c.shares, c.amount])).toEqual(expected);
    expect(table.cards.at(-1)?.note).toBe('No upper limit');
  });

  it.each([
    ['no lot size', { ...base, subType: 'MAIN', lotSize: undefined, maxPrice: 100 }, 'none'],
    ['no price at all', { ...base, subType: 'MAIN', lotSize: 10, maxPrice: undefined }, 'none'],
    ['SME without a minimum bid', { ...base, subType: 'SME', lotSize: 1200, maxPrice: 90 }, 'sme-missing-min-bid'],
  ])('%s', (_name, input, kind) => {
    expect(categoryLots(input).kind).toBe(kind);
  });
});

describe('objects of the issue', () => {
  it.each([
    [
      '40% + 35% leaves 25% as other utilisation, linked when an address is known',
      { CapitalExpenditure: '120.5 (40%)', WorkingCapital: '90 ( 35 % )' },
      'https://example.in/ipo',
      [
        ['Capital Expenditure', 120.5, 40],
        ['Working Capital', 90, 35],
        ['Other Utilization', undefined, 25],
      ],
    ],
    [
      '99.95% in total leaves nothing worth a row',
      { CapitalExpenditure: '10 (50%)', RepaymentOfBorrowings: '9 (49.95%)' },
      undefined,
      [
        ['Capital Expenditure', 10, 50],
        ['Repayment of Borrowings', 9, 49.95],
      ],
    ],
    [
      'rows that do not parse are dropped; amounts alone are kept without a remainder',
      { CapitalExpenditure: 'about 10 crore', GeneralCorporatePurpose: '42.75' },
      undefined,
      [['General Corporate Purpose', 42.75, undefined]],
    ],
  ])('%s', (_name, utilisation, url, expected) => {
    const result = objectsOfIssue([], utilisation, url);
    if (result.kind !== 'utilisation') throw new Error(`expected utilisation, got ${result.kind}`);
    expect(result.rows.map((r) => [r.label, r.amountCr, r.percentage])).toEqual(expected);
    const other = result.rows.find((r) => r.label === 'Other Utilization');
    expect(other?.link).toBe(url);
  });

  it('prefers usable document objectives and reports when nothing is usable', () => {
    const doc = [{ objective: 'New plant', estimatedAmountCr: 300, percentage: 60 }, { objective: 'Nothing given' }];
    expect(objectsOfIssue(objectivesOf(doc), { WorkingCapital: '1 (1%)' }, undefined)).toEqual({
      kind: 'document',
      rows: [{ label: 'New plant', amountCr: 300, percentage: 60 }],
    });
    expect(objectsOfIssue([], { WorkingCapital: 'n/a' }, undefined).kind).toBe('unavailable');
    expect(objectsOfIssue(objectivesOf([{ objective: 'Nothing given' }]), undefined, undefined).kind).toBe('unavailable');
    expect(objectsOfIssue([], undefined, undefined).kind).toBe('none');
    expect(parseUtilisation('120.5 (30.12%)')).toEqual({ amountCr: 120.5, percentage: 30.12 });
  });
});

describe('GMP trend', () => {
  it('reads text values, keeps newest-first order and draws oldest to newest', () => {
    const reading = readTrend([
      { Gmp: '₹ 45', Date: '14-08-2025', Gain: '10%' },
      { gmpValue: 38, date: '13-08-2025' },
    ]);
    if (reading.kind !== 'series') throw new Error(reading.kind);
    expect(reading.points.map((p) => [p.value, p.label, p.gain])).toEqual([
      [45, '14-08-2025', '10%'],
      [38, '13-08-2025', undefined],
    ]);
    const chart = sparkline(reading.points);
    expect(chart.rising).toBe(true);
    expect(chart.coords).toEqual([
      { x: 12, y: 78 },
      { x: 228, y: 12 },
    ]);
    expect(chart.zeroY).toBeUndefined();
  });

  it.each([
    ['an object of points', { a: { value: '-5' }, b: { value: 10 } }, 'series'],
    ['one usable point', [{ Gmp: 'nil' }, { GMP_Value: '12' }], 'single'],
    ['no usable point', [{ price: 1, when: 'x' }], 'unrecognised'],
    ['nothing', [], 'none'],
  ])('%s', (_name, data, kind) => {
    expect(readTrend(data).kind).toBe(kind);
  });

  it('reports the keys of an unrecognised list and draws a falling, zero-crossing series', () => {
    expect(readTrend([{ price: 1, when: 'x' }])).toEqual({ kind: 'unrecognised', keys: ['price', 'when'] });
    const chart = sparkline([
      { value: -10, label: undefined, gain: undefined },
      { value: 10, label: undefined, gain: undefined },
      { value: 10, label: undefined, gain: undefined },
    ]);
    expect(chart.rising).toBe(false);
    expect(chart.zeroY).toBe(45);
    expect(chart.coords.map((c) => c.x)).toEqual([12, 120, 228]);
    const flat = sparkline([
      { value: 5, label: undefined, gain: undefined },
      { value: 5, label: undefined, gain: undefined },
    ]);
    expect(flat.coords.map((c) => c.y)).toEqual([78, 78]);
  });

  it.each([
    [25, 8.2, 400, '+₹25.00', ' (8.20%)', 'up'],
    [-12.5, undefined, 400, '-₹12.50', ' (-3.13%)', 'down'],
    [0, undefined, 300, '₹0.00', ' (0.00%)', 'flat'],
    [0, undefined, undefined, '₹0.00', '', 'flat'],
    [undefined, 5, 300, 'No GMP Data', '', 'none'],
  ])('headline of %s', (value, pct, max, text, percentText, tone) => {
    expect(gmpHeadline(value, pct, max)).toEqual({ text, percentText, tone });
  });
});

describe('finding the IPO', () => {
  const lists = [
    { symbol: 'ALPHA', isin: 'INE000A01011', name: 'Alpha Ltd' },
    { symbol: 'ABC', isin: 'INE000B01011', name: 'ABC Industries' },
    { isin: 'INE000C01011', name: 'No Symbol Ltd' },
  ].map(readIpoRecord);
  it.each([
    ['symbol from the address, any casing', '/details/abc', undefined, 'ABC Industries'],
    ['ISIN of the payload when the address has no segment', '/details', { isin: 'INE000C01011' }, 'No Symbol Ltd'],
    ['name of the payload record', '/details', cardOf({ name: 'Alpha Ltd', symbol: 'X' }), 'Alpha Ltd'],
    ['an ISIN in the address after a reload', '/details/INE000C01011', { symbol: 'INE000C01011' }, 'No Symbol Ltd'],
    ['nothing matches', '/details/ZZZ', undefined, undefined],
  ])('%s', (_name, path, payload, found) => {
    const keys = searchKeys(payload, detailPathValue(path));
    expect(searchIpo(lists, keys)?.name).toBe(found);
  });

  it('uses the payload record only when it matches the address', () => {
    const payload = cardOf({ symbol: 'Abc', name: 'From payload' });
    expect(recordFromPayload(payload, 'ABC')?.name).toBe('From payload');
    expect(recordFromPayload(payload, '')?.name).toBe('From payload');
    expect(recordFromPayload(payload, 'OTHER')).toBeUndefined();
    // A look-alike of a card that the IPO feature did not make is no record to trust.
    expect(recordFromPayload({ record: { symbol: 'Abc', name: 'Forged' } }, 'ABC')).toBeUndefined();
    expect(detailPathValue('/details/ABC%20X/extra')).toBe('ABC X');
  });
});

describe('detail model', () => {
  it('applies the field sources and counts zero as missing except for GMP', () => {
    const model = buildDetailModel(
      readIpoRecord({
        ipoId: 0,
        id: 42,
        isin: 'INE1',
        exchange: '',
        Exchange: 'nse,bse',
        companyLogoUrl: ' https://logo ',
        gmp: { gmP_value: 0, gmP_LastUpdated: '2025-08-12' },
        gmpPercentage: 3,
        maxPrice: 0,
        cutOffPrice: 120,
        scheduleJson: '{"StartDate":"2025-08-12"}',
        issueSizeJson: 'not json',
        strengthsJson: '["Strong brand", ""]',
        createdAt: '2025-08-01',
      }),
      open,
    );
    expect(model).toMatchObject({
      id: 'INE1',
      ipoId: 42,
      name: 'IPO',
      logoUrl: 'https://logo',
      gmpValue: 0,
      gmpPercentage: 3,
      gmpLastUpdated: '2025-08-12',
      maxPrice: undefined,
      cutoffPrice: 120,
      scheduleJson: { StartDate: '2025-08-12' },
      issueSizeJson: undefined,
      strengthsArr: ['Strong brand'],
      risksArr: [],
      updatedAt: '2025-08-01',
      isApplicableForSHA: false,
    });
    expect(exchangeText(model.exchange)).toBe('NSE & BSE');
  });

  it.each([
    ['Both', 'NSE & BSE'],
    ['bse', 'BSE'],
    ['NSE', 'NSE'],
    ['MSEI', 'MSEI'],
    ['', '—'],
  ])('exchange %s reads %s', (value, shown) => {
    expect(exchangeText(value)).toBe(shown);
  });
});

describe('schedule', () => {
  it('takes the document, then scheduleJson, then the record, leaving out undated events', () => {
    const steps = scheduleSteps(
      { startDate: '2025-08-11', mandateEndDate: '2025-08-20' },
      { StartDate: '2025-08-01', EndDate: '2025-08-13', ListingDate: '' },
      { biddingEndDate: '2025-08-14', listingDate: '2025-08-19' },
    );
    expect(steps).toEqual([
      { label: 'IPO Opens (Bidding Start)', date: '2025-08-11' },
      { label: 'IPO Closes (Bidding End)', date: '2025-08-13' },
      { label: 'Listing on Exchange', date: '2025-08-19' },
      { label: 'UPI Mandate Valid Until', date: '2025-08-20' },
    ]);
  });

  it.each([
    [new Date(2025, 7, 11, 23, 0), 'done'],
    [new Date(2025, 7, 12, 0, 0), 'today'],
    [new Date(2025, 7, 13), 'upcoming'],
    [undefined, 'upcoming'],
  ])('%s is %s on 12 Aug', (day, state) => {
    expect(stepState(day, new Date(2025, 7, 12, 15, 30))).toBe(state);
  });
});

describe('sections', () => {
  it('builds flat tables from the keys that carry values', () => {
    expect(
      flatTable(
        flatRows([
          { company: 'A', peRatio: 21.5, empty: '' },
          'not a row',
          { company: 'B', ronwPct: null, eps: 4 },
        ]),
      ),
    ).toEqual({
      columns: [
        { key: 'company', header: 'Company' },
        { key: 'peRatio', header: 'Pe Ratio' },
        { key: 'eps', header: 'Eps' },
      ],
      rows: [
        { company: 'A', peRatio: '21.5', eps: '—' },
        { company: 'B', peRatio: '—', eps: '4' },
      ],
    });
    expect(columnHeader('categoryBreakupQIB')).toBe('Category Breakup QIB');
  });

  it.each([
    ['https://www.youtube.com/shorts/abcDEF_12-3', { id: 'abcDEF_12-3', portrait: true }],
    ['https://youtu.be/abcDEF_12-3?t=4', { id: 'abcDEF_12-3', portrait: false }],
    ['https://www.youtube.com/watch?v=abcDEF_12-3&list=x', { id: 'abcDEF_12-3', portrait: false }],
    ['https://www.youtube.com/embed/abcDEF_12-3', { id: 'abcDEF_12-3', portrait: false }],
    ['https://www.youtube.com/watch?v=short', undefined],
    ['https://example.com/watch?v=abcDEF_12-3', undefined],
  ])('video %s', (url, expected) => {
    expect(youTubeVideo(url)).toEqual(expected);
  });

  it.each([
    ['example.com', 'https://example.com'],
    ['http://example.com', 'http://example.com'],
    ['javascript:alert(1)', 'https://javascript:alert(1)'],
  ])('website %s links to %s', (site, href) => {
    expect(webHref(site)).toBe(href);
  });

  it('links documents only to web addresses', () => {
    expect(safeLink('https://nse.example/rhp.pdf')).toBe('https://nse.example/rhp.pdf');
    expect(safeLink('javascript:alert(1)')).toBeUndefined();
    expect(safeLink('data:text/html,x')).toBeUndefined();
  });
});

describe('amounts with Indian grouping, as on the dashboard', () => {
  it.each<[number | undefined, number | undefined, string]>([
    [1093, 1150, '₹1,093 – ₹1,150'],
    [1150, 1150, '₹1,150'],
    [99.5, 105, '₹99.5 – ₹105'],
    [undefined, 105, '—'],
  ])('price band %s–%s is %s', (min, max, text) => {
    expect(priceBandText(min, max)).toBe(text);
  });

  it('shows issue sizes in crore with two decimals', () => {
    expect(issueSizeItems(undefined, { TotalIssueSize: 1450.56, FreshIssue: 690, OfferForSale: 760.56 }).map((i) => i.value)).toEqual([
      '₹1,450.56 Cr',
      '₹690.00 Cr',
      '₹760.56 Cr',
    ]);
  });
});

describe('reservation breakup', () => {
  it('keeps the documented column order whatever order the keys arrive in, and formats its figures', () => {
    // The service's JSON object sorts its keys alphabetically.
    const rows = flatRows([
      { amountCr: 349.03, category: 'QIB (ex-anchor)', percentOfIssue: 18.97, sharesOffered: 3035000 },
      { amountCr: 2.88, category: 'Employee', percentOfIssue: 0.16, sharesOffered: 25000, note: 'discount ₹50' },
    ]);
    const table = reservationTable(rows);
    expect(table?.columns.map((c) => c.header)).toEqual(['Category', 'Shares Offered', 'Amount', '% of Issue', 'Note']);
    expect(table?.rows).toEqual([
      { category: 'QIB (ex-anchor)', sharesOffered: '30,35,000', amountCr: '₹349.03 Cr', percentOfIssue: '18.97%', note: '—' },
      { category: 'Employee', sharesOffered: '25,000', amountCr: '₹2.88 Cr', percentOfIssue: '0.16%', note: 'discount ₹50' },
    ]);
  });

  it('shows a cell that is not a number as sent', () => {
    expect(reservationTable(flatRows([{ category: 'Retail', sharesOffered: 'N/A' }]))?.rows).toEqual([
      { category: 'Retail', sharesOffered: 'N/A' },
    ]);
  });
});

describe('reserved quotas', () => {
  it.each<[boolean, boolean, string[]]>([
    [true, true, ['Employee quota up to 500000', 'Shareholder quota up to 200000']],
    [true, false, ['Employee quota up to 500000']],
    [false, true, ['Shareholder quota up to 200000']],
    [false, false, []],
  ])('employee %s, shareholder %s', (emp, sha, expected) => {
    expect(quotaLimits({ isApplicableForEMP: emp, isApplicableForSHA: sha }).map((q) => `${q.label} up to ${q.limit}`)).toEqual(expected);
  });
});
