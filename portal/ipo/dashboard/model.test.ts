import { describe, expect, it } from 'vitest';
import { readIpoRecord } from '../records';
import { toIpoCard } from '../rules';
import {
  autoSwitchTab,
  boardCounts,
  buildActiveCards,
  buildClosedCards,
  clampPage,
  emptySubtitle,
  filterCards,
  footerText,
  joinActive,
  nextHeaderSort,
  recomputeStatuses,
  sectionTitle,
  sortCards,
  tabCards,
  tabCounts,
  type Tab,
} from './model';

const at = (iso: string): number => Date.parse(`${iso}Z`);
const names = (cards: { title: string }[]): string[] => cards.map((c) => c.title);
const read = (raws: Record<string, unknown>[]) => raws.map(readIpoRecord);

describe('loading order', () => {
  it('joins open before upcoming, drops repeats and records without identity', () => {
    const open = [{ ipoId: 1, name: 'A' }, { symbol: 'B', name: 'B' }, { name: 'no id' }];
    const upcoming = [{ ipoId: 1, name: 'A again' }, { id: 'B', name: 'B by id' }, { id: 7, name: 'C' }, { symbol: 'B', name: 'B again' }];
    expect(joinActive(read(open), read(upcoming)).map((r) => r.name)).toEqual(['A', 'B', 'C']);
  });

  it('sorts active cards by start ascending and closed cards by end descending, undated last', () => {
    const records = read([
      { ipoId: 1, name: 'late', biddingStartDate: '2025-08-20' },
      { ipoId: 2, name: 'undated', biddingStartDate: 'soon' },
      { ipoId: 3, name: 'early', biddingStartDate: '10-08-2025' },
      { ipoId: 4, name: 'early too', biddingStartDate: '2025-08-10T00:00:00' },
    ]);
    expect(names(buildActiveCards(records, at('2025-08-01T10:00:00')))).toEqual(['early', 'early too', 'late', 'undated']);
    const closed = buildClosedCards(
      read([
        { ipoId: 1, name: 'old', biddingEndDate: '2025-07-01' },
        { ipoId: 2, name: 'undated' },
        { ipoId: 3, name: 'new', biddingEndDate: '2025-08-01', status: 'Open' },
      ]),
    );
    expect(names(closed)).toEqual(['new', 'old', 'undated']);
    expect(closed.every((c) => c.status === 'CLOSED')).toBe(true);
  });
});

describe('tabs while the page stays open', () => {
  const loadedAt = at('2025-08-12T16:50:00');
  const active = buildActiveCards(
    read([
      { ipoId: 1, symbol: 'LAST', name: 'Last Day', biddingStartDate: '2025-08-08', biddingEndDate: '2025-08-12' },
      { ipoId: 2, symbol: 'HINT', name: 'Hinted', status: 'Upcoming', biddingStartDate: '2025-08-10', biddingEndDate: '2025-08-14' },
      { ipoId: 3, symbol: 'SME1', name: 'Small', subType: 'SME', biddingStartDate: '2025-08-11', biddingEndDate: '2025-08-13' },
      { ipoId: 4, symbol: 'DUP', name: 'Dup', biddingStartDate: '2025-08-11', biddingEndDate: '2025-08-12' },
    ]),
    loadedAt,
  );
  const closed = buildClosedCards(
    read([
      { ipoId: 9, symbol: 'OLD', name: 'Old', biddingEndDate: '2025-08-01' },
      { ipoId: 99, symbol: 'DUP', name: 'Dup closed', biddingEndDate: '2025-08-12' },
    ]),
  );

  it('counts at load', () => {
    expect(tabCounts(active, closed)).toEqual({ open: 3, upcoming: 1, closed: 2 });
  });

  it('closes a card at 17:00 and adds it to the closed tab once', () => {
    const later = recomputeStatuses(active, at('2025-08-12T17:00:00'));
    expect(later.map((c) => c.status)).toEqual(['CLOSED', 'UPCOMING', 'OPEN', 'CLOSED']);
    expect(later[1]).toBe(active[1]);
    expect(tabCounts(later, closed)).toEqual({ open: 1, upcoming: 1, closed: 3 });
    expect(names(tabCards('closed', later, closed))).toEqual(['Dup closed', 'Last Day', 'Old']);
    expect(recomputeStatuses(active, loadedAt)).toBe(active);
  });

  it('never opens an upcoming card, and closes it after its end', () => {
    expect(recomputeStatuses(active, at('2025-08-13T11:00:00'))[1]?.status).toBe('UPCOMING');
    expect(recomputeStatuses(active, at('2025-08-14T17:00:00'))[1]?.status).toBe('CLOSED');
  });

  it('filters by board and search text, and titles the section', () => {
    const open = tabCards('open', active, closed);
    expect(boardCounts(open)).toEqual({ all: 3, MAIN: 2, SME: 1 });
    expect(names(filterCards(open, 'all', 'DAY'))).toEqual(['Last Day']);
    expect(filterCards(open, 'SME', 'zzz')).toHaveLength(0);
    expect(sectionTitle('open', 'SME', 0)).toBe('Open SME IPO (0)');
    expect(sectionTitle('closed', 'MAIN', 12)).toBe('Closed Mainboard IPO (12)');
    expect(sectionTitle('upcoming', 'all', 1)).toBe('Upcoming IPO (1)');
    expect(emptySubtitle('open', 'SME')).toBe('There are no SME IPOs in Open right now.');
    expect(emptySubtitle('open', 'all')).toBe('Try adjusting your search or filters to find what you are looking for.');
  });

  it.each<[Tab, { open: number; upcoming: number; closed: number }, Tab]>([
    ['open', { open: 0, upcoming: 2, closed: 5 }, 'upcoming'],
    ['open', { open: 0, upcoming: 0, closed: 5 }, 'open'],
    ['open', { open: 1, upcoming: 2, closed: 0 }, 'open'],
    ['closed', { open: 0, upcoming: 2, closed: 0 }, 'closed'],
  ])('auto switch from %s with %o', (tab, counts, expected) => {
    expect(autoSwitchTab(tab, counts)).toBe(expected);
  });
});

describe('sort keys are the figures the cards show', () => {
  const card = (raw: Record<string, unknown>, i: number) =>
    toIpoCard(readIpoRecord({ ipoId: i + 1, ...raw }), i, { now: at('2025-08-01T10:00:00') });

  it.each<[string, Record<string, unknown>[], string, string[]]>([
    [
      'a GMP without a stored percentage sorts by value ÷ upper price, as its card shows it',
      [
        { name: 'stored 10%', gmp_value: 5, gmP_percentage: 10, maxPrice: 50 },
        { name: 'shown 20%', gmp: { gmp_value: 20 }, maxPrice: 100 },
        { name: 'no GMP', gmP_percentage: 50, maxPrice: 100 },
      ],
      'gmp_desc',
      ['shown 20%', 'stored 10%', 'no GMP'],
    ],
    [
      'an SME closing at 16:00 comes before a mainboard closing at 17:00 on the same day',
      [
        { name: 'main', biddingEndDate: '2025-08-12' },
        { name: 'sme', subType: 'SME', biddingEndDate: '2025-08-12' },
        { name: 'early close', biddingEndDate: '2025-08-12', dailyEndTime: '15:30' },
        { name: 'day before', biddingEndDate: '2025-08-11', subType: 'SME' },
      ],
      'closeDate_asc',
      ['day before', 'early close', 'sme', 'main'],
    ],
  ])('%s', (_, raws, choice, order) => {
    expect(names(sortCards(raws.map(card), 'open', choice))).toEqual(order);
  });

  it.each<[string, string[]]>([
    ['MEGHLOG', ['Megh Logistics Ltd (Both)']],
    ['meghlog', ['Megh Logistics Ltd (Both)']],
    ['nse', ['Megh Logistics Ltd (Both)', 'Shreeji Foods (NSE)']],
    ['BSE', ['Megh Logistics Ltd (Both)', 'Trinetra (BSE)']],
    ['  foods ', ['Shreeji Foods (NSE)']],
    ['both', ['Megh Logistics Ltd (Both)']],
  ])('search %j matches title, symbol and exchanges', (search, expected) => {
    const cards = [
      { name: 'Megh Logistics Ltd', symbol: 'MEGHLOG', exchange: 'Both' },
      { name: 'Shreeji Foods', symbol: 'SHREEJI', exchange: 'NSE' },
      { name: 'Trinetra', symbol: 'TRINETRA', exchange: 'BSE' },
    ].map(card);
    expect(names(filterCards(cards, 'all', search))).toEqual(expected);
  });
});

describe('sorting', () => {
  // Base order is the list order; comments give each card's metric values.
  const cards = [
    { name: 'A', gmp_value: 0.5, gmP_percentage: 5, totalIssueSize_Amount: 100, maxPrice: 10, biddingEndDate: '2025-08-14' },
    { name: 'B', totalIssueSize_Amount: 300, maxPrice: 30 },
    { name: 'C', gmp_value: 1.2, gmP_percentage: 12, maxPrice: 10, biddingEndDate: '2025-08-12', listingPrice: 50 },
    { name: 'D', gmp: { gmpValue: 1, gmpPercentage: 5 }, totalIssueSize_Amount: 'x', biddingEndDate: 'bad', listingPrice: 20 },
    { name: 'E', gmp_value: -0.4, gmP_percentage: -2, totalIssueSize_Amount: 200, maxPrice: '20', biddingEndDate: '2025-08-13' },
  ].map((r, i) => toIpoCard(readIpoRecord({ ipoId: i + 1, ...r }), i, { now: at('2025-08-01T10:00:00') }));

  it.each<[Tab, string, string[]]>([
    ['open', 'default', ['A', 'B', 'C', 'D', 'E']],
    ['open', 'gmp_desc', ['C', 'A', 'D', 'E', 'B']],
    ['open', 'gmp_asc', ['E', 'A', 'D', 'C', 'B']],
    ['open', 'issueSize_desc', ['B', 'E', 'A', 'C', 'D']],
    ['open', 'issueSize_asc', ['A', 'E', 'B', 'C', 'D']],
    ['open', 'price_desc', ['B', 'E', 'A', 'C', 'D']],
    ['open', 'price_asc', ['A', 'C', 'E', 'B', 'D']],
    ['open', 'closeDate_asc', ['B', 'D', 'C', 'E', 'A']],
    ['open', 'closeDate_desc', ['A', 'E', 'C', 'B', 'D']],
    ['open', 'listingPrice_desc', ['A', 'B', 'C', 'D', 'E']],
    ['closed', 'listingPrice_desc', ['C', 'D', 'A', 'B', 'E']],
    ['closed', 'listingPrice_asc', ['D', 'C', 'A', 'B', 'E']],
    ['closed', 'gmp_desc', ['A', 'B', 'C', 'D', 'E']],
    ['open', 'nonsense', ['A', 'B', 'C', 'D', 'E']],
  ])('%s tab, %s', (tab, choice, order) => {
    expect(names(sortCards(cards, tab, choice))).toEqual(order);
  });

  it.each([
    ['default', 'gmp', 'gmp_desc'],
    ['price_asc', 'gmp', 'gmp_desc'],
    ['gmp_desc', 'gmp', 'gmp_asc'],
    ['gmp_asc', 'gmp', 'default'],
  ] as const)('header from %s on %s gives %s', (current, metric, next) => {
    expect(nextHeaderSort(current, metric)).toBe(next);
  });
});

describe('paging', () => {
  it.each([
    [1, 40, '', 'Showing 1-25 of 40 IPOs'],
    [2, 40, '', 'Showing 26-40 of 40 IPOs'],
    [1, 3, 'nse', 'Showing 1-3 of 3 IPOs (filtered by "nse")'],
  ])('page %i of %i', (page, total, search, text) => {
    expect(footerText(page, total, search)).toBe(text);
  });

  it.each([
    [0, 40, 1],
    [3, 40, 2],
    [5, 0, 1],
  ])('clamps page %i of %i rows to %i', (page, total, expected) => {
    expect(clampPage(page, total)).toBe(expected);
  });
});
