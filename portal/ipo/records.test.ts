// The IPO record as read from the service's answers: each field's spellings and fallbacks, from a table.
import { describe, expect, it } from 'vitest';
import { ipoIdentity, readIpoRecord, recordOf } from './records';
import { toIpoCard } from './rules';

describe('reading an IPO record', () => {
  it.each<[string, Record<string, unknown>, Partial<ReturnType<typeof readIpoRecord>>]>([
    ['exchange, else Exchange', { Exchange: 'BSE' }, { exchange: 'BSE' }],
    ['a blank exchange gives way to Exchange', { exchange: ' ', Exchange: 'NSE' }, { exchange: 'NSE' }],
    ['logoUrl, else companyLogoUrl', { companyLogoUrl: 'https://logo/a.png' }, { logoUrl: 'https://logo/a.png' }],
    ['cutoffPrice, else cutOffPrice', { cutOffPrice: 120 }, { cutoffPrice: 120 }],
    ['bseScriptCode, else bseCode, numbers as text', { bseCode: 543210 }, { bseCode: '543210' }],
    ['updatedAt, else createdAt', { createdAt: '2025-08-01' }, { updatedAt: '2025-08-01' }],
    ['numbers sent as text, with Indian grouping', { minPrice: '1,150', maxPrice: ' 1200 ', lotSize: 'n/a' }, { minPrice: 1150, maxPrice: 1200, lotSize: undefined }],
    ['zero is a number like any other', { maxPrice: 0, listingPrice_Percentage: 0 }, { maxPrice: 0, listingPrice_Percentage: 0 }],
    ['dates are texts only', { biddingStartDate: 20250812, biddingEndDate: '  ' }, { biddingStartDate: undefined, biddingEndDate: undefined }],
    ['ids as numbers or texts', { ipoId: 0, id: ' ' }, { ipoId: 0, id: undefined }],
    ['flags only when true', { isApplicableForSHA: true, isApplicableForEMP: 'true' }, { isApplicableForSHA: true, isApplicableForEMP: false }],
    [
      'JSON text fields parsed, already parsed ones kept, broken ones missing',
      {
        scheduleJson: '{"StartDate":"2025-08-12","EndDate":""}',
        issueSizeJson: { TotalIssueSize: '1,250.5', FreshIssue: 'x' },
        utilizationOfProceedsJson: 'not json',
        strengthsJson: '["Strong brand", " ", 7]',
        risksJson: '{"not":"a list"}',
      },
      {
        scheduleJson: { StartDate: '2025-08-12' },
        issueSizeJson: { TotalIssueSize: 1250.5 },
        utilizationJson: undefined,
        strengths: ['Strong brand', '7'],
        risks: [],
      },
    ],
  ])('%s', (_name, raw, expected) => {
    expect(readIpoRecord(raw)).toMatchObject(expected);
  });

  it.each([
    ['inside the block first', { gmp: { gmP_source: 'https://a', gmP_LastUpdated: '2025-08-12' }, gmP_source: 'https://b' }, 'https://a', '2025-08-12'],
    ['at the top level without a block', { gmP_source: 'https://b' }, 'https://b', undefined],
  ])('GMP source and time stamp: %s', (_name, raw, source, updated) => {
    expect(readIpoRecord(raw).gmp).toMatchObject({ source, lastUpdated: updated });
  });

  it('reads the GMP history inside the block or at the top level, as JSON text or as a list', () => {
    const points = [{ Gmp: 45 }, { Gmp: 38 }];
    expect(readIpoRecord({ gmp: { gmpTrendsJson: JSON.stringify(points) } }).gmp.trend.kind).toBe('series');
    expect(readIpoRecord({ gmpTrendsJson: points.slice(0, 1) }).gmp.trend.kind).toBe('single');
    expect(readIpoRecord({ gmpTrendsJson: 'broken' }).gmp.trend.kind).toBe('none');
  });

  it.each([
    [{ ipoId: 42, id: 7, symbol: 'A' }, '42'],
    [{ id: 'x-7', symbol: 'A' }, 'x-7'],
    [{ symbol: 'A' }, 'A'],
    [{}, undefined],
  ])('identity of %j is %s', (raw, identity) => {
    expect(ipoIdentity(readIpoRecord(raw))).toBe(identity);
  });

  it('trusts only records it read itself in a navigation payload', () => {
    const card = toIpoCard(readIpoRecord({ symbol: 'A' }), 0);
    expect(recordOf(card)).toBe(card.record);
    expect(recordOf({ record: { symbol: 'A' } })).toBeUndefined();
    expect(recordOf({ symbol: 'A' })).toBeUndefined();
    expect(recordOf(null)).toBeUndefined();
  });
});
