import { describe, expect, it } from 'vitest';
import { countsOf, createErrorText } from './api';
import { toBid } from './model';

describe('refused bids: the text names the account, not the item markers', () => {
  it.each([
    [
      { success: false, errors: ['Item[0] ApplicantId=12 Mom Groww: This PAN already has a live bid for this IPO and category', 'Item[1] ApplicantId=13 A*** R**: Account needs attention'] },
      'Mom Groww: This PAN already has a live bid for this IPO and category, A*** R**: Account needs attention',
    ],
    [{ errors: { bids: ['Item[2]: ApplicantId=9: Price outside the band'] } }, 'Price outside the band'],
    [{ errors: '  ', message: 'IPO is not open' }, 'IPO is not open'],
    ['Service unavailable', 'Service unavailable'],
    ['x'.repeat(300), 'HTTP error! status: 400'],
  ])('%#', async (body, text) => {
    const response = new Response(typeof body === 'string' ? body : JSON.stringify(body), { status: 400 });
    expect(await createErrorText(response, 'HTTP error! status: 400')).toBe(text);
  });
});

describe('answers read once', () => {
  it.each([
    [{ success: true, data: [{ ipoId: 1002, count: 2 }, { IpoId: '7', bidCount: 1 }, { id: 9 }] }, { 1002: 2, 7: 1, 9: 0 }],
    [{ 1002: 3, 7: { count: 4 } }, { 1002: 3, 7: 4 }],
    [[{ ipoId: 5, totalCount: 6 }], { 5: 6 }],
  ])('counts %#', (answer, counts) => expect(countsOf(answer)).toEqual(counts));

  it('a bid reads NSE references first, BSE otherwise, and normalises its status', () => {
    const bid = toBid({ id: 7, latestStatus: 'Cancel', bseApplicationNumber: '55', bseBidId: 'B1', bidAmount: '14,910' });
    expect(bid).toMatchObject({ id: '7', status: 'CANCELLED', latestStatus: 'Cancel', applicationNumber: '55', bidReference: 'B1', bidAmount: 14910 });
    expect(toBid({ latestStatus: 'SUCCESS' })).toBeUndefined();
  });
});
