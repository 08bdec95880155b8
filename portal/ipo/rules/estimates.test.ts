import { describe, expect, it } from 'vitest';
import { readIpoRecord } from '../records';
import { closingInstant, gmpEstimates, shownGmpPercent } from './estimates';

describe('estimates from the GMP', () => {
  it.each<[string, Record<string, unknown>, ReturnType<typeof gmpEstimates>]>([
    [
      'mainboard: one lot is the minimum application',
      { maxPrice: 1150, lotSize: 13, minBidQuantity: 13, gmp: { gmp_value: 75 } },
      { listingPrice: 1225, gainPerLot: 975, gainPerApplication: 975, lotSize: 13, minBidQuantity: 13 },
    ],
    [
      'SME: the minimum application is two lots',
      { maxPrice: 152, lotSize: 800, minBidQuantity: 1600, gmp: { gmp_value: 27 } },
      { listingPrice: 179, gainPerLot: 21600, gainPerApplication: 43200, lotSize: 800, minBidQuantity: 1600 },
    ],
    [
      'a negative GMP is a loss; paise are kept',
      { maxPrice: 400, lotSize: 37, minBidQuantity: 37, gmp_value: -12.5 },
      { listingPrice: 387.5, gainPerLot: -462.5, gainPerApplication: -462.5, lotSize: 37, minBidQuantity: 37 },
    ],
    [
      'a GMP of zero is a GMP',
      { maxPrice: 100, lotSize: 150, gmp: { gmp_value: 0 } },
      { listingPrice: 100, gainPerLot: 0, gainPerApplication: undefined, lotSize: 150, minBidQuantity: undefined },
    ],
    ['no GMP: nothing to estimate', { maxPrice: 100, lotSize: 150, minBidQuantity: 150 }, undefined],
    ['a GMP that is no number', { maxPrice: 100, lotSize: 150, gmp: { gmp_value: 'n/a' } }, undefined],
    ['no upper price', { lotSize: 150, gmp: { gmp_value: 10 } }, undefined],
  ])('%s', (_, raw, expected) => {
    expect(gmpEstimates(readIpoRecord(raw))).toEqual(expected);
  });

  it.each<[{ value: number | undefined; percentage: number | undefined }, number | undefined, number | undefined]>([
    [{ value: 20, percentage: undefined }, 100, 20],
    [{ value: 20, percentage: 8.2 }, 100, 8.2],
    [{ value: undefined, percentage: 8.2 }, 100, undefined],
    [{ value: 20, percentage: undefined }, undefined, undefined],
    [{ value: 0, percentage: undefined }, 250, 0],
  ])('the shown GMP percentage of %o at upper price %s is %s', (gmp, maxPrice, expected) => {
    expect(shownGmpPercent(gmp, maxPrice)).toBe(expected);
  });

  it.each<[Record<string, unknown>, string | undefined]>([
    [{ biddingEndDate: '2025-08-12' }, '2025-08-12T17:00:00Z'],
    [{ biddingEndDate: '2025-08-12', subType: 'sme' }, '2025-08-12T16:00:00Z'],
    [{ biddingEndDate: '12-08-2025', dailyEndTime: '15:30' }, '2025-08-12T15:30:00Z'],
    [{ biddingEndDate: '2025-08-12T00:00:00', dailyEndTime: '24:00', subType: 'SME' }, '2025-08-12T16:00:00Z'],
    [{ biddingEndDate: 'soon' }, undefined],
  ])('closing moment of %o (India wall clock)', (raw, expected) => {
    const instant = closingInstant(readIpoRecord(raw));
    expect(instant === undefined ? undefined : new Date(instant).toISOString().replace('.000', '')).toBe(expected);
  });
});
