// The detail document as read from `ipo.getDetail`: which fields it takes and how missing ones read.
import { describe, expect, it } from 'vitest';
import { envelope } from '../../core/api/testing/records';
import { readDetailDocument } from './document';

describe('reading the detail document', () => {
  it.each([
    ['no data', { success: true, data: null }],
    ['data that is a list', { data: [] }],
    ['a bare text', 'nope'],
  ])('gives none for %s', (_name, answer) => {
    expect(readDetailDocument(answer)).toBeUndefined();
  });

  it('reads an empty document as lists that are empty and objects that are missing', () => {
    expect(readDetailDocument(envelope({}))).toEqual({
      schedule: undefined,
      issueSize: undefined,
      strengths: [],
      risks: [],
      drhpLink: undefined,
      rhpLink: undefined,
      anchorFileLink: undefined,
      objectives: [],
      valuations: [],
      reservations: [],
      reservationBreakup: [],
      shareHolding: undefined,
      promoters: [],
      leadManagers: [],
      peers: [],
      companyContact: undefined,
      registrarContact: undefined,
      videoUrl: undefined,
      aboutCompany: undefined,
      logoUrl: undefined,
      sourcesFound: [],
    });
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['leadManager, else leadManagers', { leadManagers: ['Axis Capital'] }, { leadManagers: ['Axis Capital'] }],
    ['leadManager wins when it names anyone', { leadManager: ['ICICI Securities'], leadManagers: ['Axis'] }, { leadManagers: ['ICICI Securities'] }],
    ['the video of the company contact stands in', { companyContactDetails: { videoUrl: 'https://youtu.be/abcDEF_12-3' } }, { videoUrl: 'https://youtu.be/abcDEF_12-3' }],
    ['strengths as JSON text', { strengths: '["Brand"]', risks: ['Debt', ''] }, { strengths: ['Brand'], risks: ['Debt'] }],
    [
      'issue size: zero counts as not known, the object itself is kept',
      { issueSize: { totalIssueSize: 0, freshIssue: '120.5', totalShares: 1000 } },
      { issueSize: { totalIssueSize: undefined, freshIssue: 120.5, offerForSale: undefined, totalShares: 1000 } },
    ],
    ['ratios with their units, text kept as sent', { companyValuations: { peRatio: 21.5, ronw: '18', roce: 'N/A', pbRatio: 0 } }, { valuations: [{ label: 'P/E Ratio', value: '21.5x' }, { label: 'RoNW', value: '18%' }, { label: 'RoCE', value: 'N/A%' }] }],
    [
      'reservation shares and its breakup rows',
      { ipoReservation: { qib: 50, nii: '15', retail: 0, categoryBreakup: [{ category: 'QIB', shares: 100 }, 'x'] } },
      { reservations: [{ label: 'QIB', percentage: 50 }, { label: 'NII', percentage: 15 }], reservationBreakup: [{ category: 'QIB', shares: '100' }] },
    ],
    ['every objective entry, usable or not', { ipoIssueObjectives: [{ objective: ' Plant ', estimatedAmountCr: '300' }, 3] }, { objectives: [{ objective: 'Plant', estimatedAmountCr: 300, percentage: undefined }, { objective: undefined, estimatedAmountCr: undefined, percentage: undefined }] }],
    ['registrar contact only when sent', { registrarContactDetails: { phone: 4023456789 } }, { registrarContact: { name: undefined, phone: '4023456789', email: undefined, website: undefined } }],
  ])('%s', (_name, doc, expected) => {
    expect(readDetailDocument(envelope(doc))).toMatchObject(expected);
  });
});
