import { describe, expect, it } from 'vitest';
import {
  chanceLevel,
  dayChange,
  easeOutCubic,
  fillWidth,
  formatCompact,
  formatCount,
  formatCroreFigure,
  formatMultiple,
  formatShares,
  groupBreakup,
  largestTimes,
  quickCards,
  relativeWidth,
  repairRatioText,
  scaledWidth,
} from './rules';
import { dayEntries, readSubscription, sharesRow } from './model';

describe('number formats', () => {
  it.each([
    [25_000_000, '2.50 Cr'],
    [10_000_000, '1 Cr'],
    [120_000, '1.20 L'],
    [100_000, '1 L'],
    [45_000, '45 K'],
    [1_250, '1.3 K'],
    [999.6, '1000'],
    [-150_000, '-1.50 L'],
    [undefined, '—'],
    ['n/a', '—'],
  ])('compact %s is %s', (value, text) => {
    expect(formatCompact(value)).toBe(text);
  });

  it.each([
    [12.449, '12.45x', '12'],
    ['3', '3.00x', '3'],
    [1234567.4, '1234567.40x', '12,34,567'],
    [null, '—', '—'],
  ])('%s as multiple %s and count %s', (value, multiple, count) => {
    expect(formatMultiple(value)).toBe(multiple);
    expect(formatCount(value)).toBe(count);
  });
});

describe('crore and share figures', () => {
  it.each([
    [212.61, '212.61'],
    [1.146, '1.15'],
    [1450.5, '1,450.50'],
    [123456.789, '1,23,456.79'],
    [0.4, '0.40'],
    [undefined, '—'],
  ])('crores %s show as %s', (value, text) => {
    expect(formatCroreFigure(value)).toBe(text);
  });

  it('rows of the crores table add up to its total once shown with two decimals', () => {
    const rows = [1.14, 18.65, 212.61];
    const total = 232.4;
    const shown = rows.map((r) => Number(formatCroreFigure(r).replace(/,/g, '')));
    expect(shown.reduce((a, b) => a + b, 0)).toBeCloseTo(total, 6);
  });

  it.each([
    [172_700_000, '17.27 Cr shares'],
    [45_000, '45 K shares'],
    [undefined, '—'],
  ])('share count %s shows as %s', (value, text) => {
    expect(formatShares(value)).toBe(text);
  });
});

describe('category bars', () => {
  const groups = groupBreakup(
    [
      { category: 'QIBs', times: 120.5 },
      { category: 'NIIs', times: 60.25 },
      { category: 'bHNIs (>10L)', times: 70, isSubCategory: true },
      { category: 'Retail', times: 12.05 },
      { category: 'Total', times: 55 },
    ].map(sharesRow),
  );

  it('scale every multiple against the largest shown, so oversubscribed categories still differ', () => {
    const largest = largestTimes(groups);
    expect(largest).toBe(120.5);
    expect(groups.map((g) => scaledWidth(g.head.times, largest))).toEqual([100, 50, 10]);
    expect(scaledWidth(70, largest)).toBeCloseTo(58.09, 2);
  });

  it.each([
    [undefined, 10, 0],
    [5, 0, 0],
    [0.5, 2, 25],
  ])('width of %s against %s is %s', (times, largest, width) => {
    expect(scaledWidth(times, largest)).toBe(width);
  });
});

describe('allotment chance', () => {
  it.each([
    ['very high', 'Very High Chance', 'high', 'HIGH'],
    ['HIGH', 'High Chance', 'high', 'HIGH'],
    ['Medium', 'Moderate Chance', 'medium', 'MEDIUM'],
    ['low', 'Low Chance', 'low', 'LOW'],
    ['VERY LOW', 'Very Low Chance', 'low', 'LOW'],
    ['toString', 'Awaiting Data', 'neutral', undefined],
    [undefined, 'Awaiting Data', 'neutral', undefined],
  ])('level %s', (level, label, style, segment) => {
    expect(chanceLevel(level)).toEqual({ label, style, segment });
  });

  it.each([
    ['â 1 in 12', '≈ 1 in 12'],
    ['â\u00a01 in 3 ', '≈ 1 in 3'],
    ['  1 in 40 applicants  ', '1 in 40 applicants'],
    ['âge', 'âge'],
    ['', '—'],
    [undefined, '—'],
  ])('ratio text %j', (raw, shown) => {
    expect(repairRatioText(raw)).toBe(shown);
  });
});

describe('category breakdown', () => {
  const rows = [
    { category: 'bHNIs (>10L)', offered: 10, applied: 50, isSubCategory: true },
    { category: 'QIBs', offered: 100, applied: 20900, times: 209 },
    { category: 'NIIs', offered: 50, applied: 2500, times: 50 },
    { category: 'bHNIs (>10L)', offered: 33, applied: 2000, isSubCategory: true },
    { category: 'sHNIs (<10L)', offered: 17, applied: 500, isSubCategory: true },
    { category: 'Retail', offered: 0, applied: 10 },
    { category: 'Total', offered: 150, applied: 23410 },
  ].map(sharesRow);

  it('groups sub-categories under the row before them and leaves out the total and orphans', () => {
    expect(groupBreakup(rows).map((g) => [g.head.category, g.subs.map((s) => s.category)])).toEqual([
      ['QIBs', []],
      ['NIIs', ['bHNIs (>10L)', 'sHNIs (<10L)']],
      ['Retail', []],
    ]);
  });

  it.each([
    [50, 100, 50],
    [500, 100, 100],
    [10, 0, 0],
    [10, undefined, 0],
  ])('fill of applied %s over offered %s is %s%%', (applied, offered, width) => {
    expect(fillWidth(applied, offered)).toBe(width);
  });

  it('sizes quick cards against the largest shown value, never dividing by less than 1', () => {
    const cards = quickCards({ totalTimes: 0, qibTimes: 0, niiTimes: 0, retailTimes: 0 });
    expect(cards.map((c) => c.label)).toEqual(['Total', 'QIB', 'NII', 'Retail']);
    const largest = Math.max(...cards.map((c) => c.value ?? 0));
    expect(cards.map((c) => relativeWidth(c.value, largest))).toEqual([0, 0, 0, 0]);
    expect(quickCards({ employeeTimes: 2 }).map((c) => c.label)).toContain('Employee');
    expect(relativeWidth(0.5, 0.5)).toBe(50);
  });
});

describe('day-wise change', () => {
  const days = dayEntries([
    { day: 'Day 1', totalTimes: 1.2 },
    { day: '', totalTimes: 0.95 },
    { totalTimes: 4.2 },
    { day: 'Day 4' },
  ]);

  it.each([
    [0, undefined],
    [1, { up: false, text: '▼ 0.25x vs Day 1' }],
    [2, { up: true, text: '▲ 3.25x vs Day 2' }],
    [3, undefined],
  ])('day index %s', (index, change) => {
    expect(dayChange(days, index)).toEqual(change);
  });

  it('labels unnamed days by position and eases out', () => {
    expect(days.map((d) => d.label)).toEqual(['Day 1', 'Day 2', 'Day 3', 'Day 4']);
    expect([easeOutCubic(0), easeOutCubic(0.5), easeOutCubic(1), easeOutCubic(2)]).toEqual([0, 0.875, 1, 1]);
  });
});

describe('reading the subscription object', () => {
  it.each([
    ['no data', { success: true, data: null }, undefined],
    ['a bare list', [1, 2], undefined],
    [
      'figures as numbers or numeric text, rows that are not objects dropped',
      {
        data: {
          isLive: 'yes',
          lastUpdatedAt: '',
          summary: { totalTimes: '12.5', retailAllotmentChance: { chanceLevel: 'HIGH', explanation: '  ' } },
          sharesBreakup: [{ category: 'QIBs', offered: '100', applied: 20, times: 0.2, isSubCategory: 'true' }, 'x'],
          croresBreakup: [{ category: 'Total', offeredCr: 5, demandCr: 'n/a' }],
          daywiseSubscription: [{ totalTimes: 1.5, asOnDate: '2025-08-12T17:00:00' }],
        },
      },
      {
        isLive: false,
        lastUpdatedAt: undefined,
        summary: { totalTimes: 12.5, qibTimes: undefined, retailAllotmentChance: { chanceLevel: 'HIGH', ratioText: undefined, explanation: undefined } },
        sharesBreakup: [{ category: 'QIBs', offered: 100, applied: 20, times: 0.2, isSubCategory: false }],
        croresBreakup: [{ category: 'Total', offered: 5, applied: undefined, times: undefined, isSubCategory: false }],
        applicationsBreakup: [],
        daywiseSubscription: [expect.objectContaining({ label: 'Day 1', total: 1.5, asOnDate: '2025-08-12T17:00:00' })],
      },
    ],
  ])('%s', (_name, answer, expected) => {
    const read = readSubscription(answer);
    if (expected === undefined) expect(read).toBeUndefined();
    else expect(read).toMatchObject(expected);
  });
});
