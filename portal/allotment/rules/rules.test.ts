import { describe, expect, it } from 'vitest';
import { type AllotmentItem, type FetchAnswer, type PanEntry, toFetchAnswer, toPansAnswer } from '../model';
import { exportSheets } from './export';
import { runPanQueue } from './queue';
import {
  type AllotmentResult,
  initials,
  manualPanError,
  mergeResults,
  notFoundResult,
  panCheckedError,
  panFormatError,
  panInput,
  showsApplicationNumbers,
  sortResults,
  toResult,
} from './results';
import { cacheKey, exportFileName, pageOf, progressPercent, progressText, rangeText, tabCounts, toggleAll, visibleResults } from './view';

const ipo = { symbol: 'SUVARNAHFL', displayName: 'Suvarna Housing Finance Ltd (SUVARNAHFL)' };

function item(change: Partial<AllotmentItem> = {}): AllotmentItem {
  return {
    id: '1',
    status: 'allotted',
    allotedQuantity: 214,
    appliedQuantity: 214,
    nameOfApplicant: 'Rohan Mehta',
    nameOfSecurity: 'Suvarna Housing Finance Ltd',
    panNumber: 'AKRPM4821K',
    applicationNumber: '10100000001',
    dematId: '1208160012345678',
    reason: '',
    sourceTimestamp: '2026-12-15T16:16:07Z',
    receivedAt: '2026-12-15T16:16:07Z',
    bids: [],
    ...change,
  };
}

const entry = (pan: string, fullName = '', nickname = ''): PanEntry => ({ pan, fullName, nickname });

describe('result rules', () => {
  it.each([
    ['allotted', 214, 'SUCCESS', 'Allotted', 1],
    ['SUCCESS', 5, 'SUCCESS', 'Allotted', 1],
    ['allotted', 0, 'FAILED', 'Not Allotted', 2],
    ['Allotted', undefined, 'FAILED', 'Not Allotted', 2],
    ['not allotted', 0, 'FAILED', 'Not Allotted', 2],
    ['rejected', 0, 'FAILED', 'Not Allotted', 2],
    ['Application Not Found', 0, 'FAILED', 'Application Not Found', 3],
    ['not_found', undefined, 'FAILED', 'Application Not Found', 3],
  ])('status %s with %s shares is %s / %s', (status, q, expected, message, priority) => {
    const r = toResult(item({ status, allotedQuantity: q }), ipo);
    expect([r.status, r.statusMessage, r.statusPriority]).toEqual([expected, message, priority]);
    expect(r.allottedShares).toBe(q && q > 0 ? String(q) : '');
  });

  it('fills what the registrar left out and joins the bids reasons once each', () => {
    const bids = [
      { id: undefined, applicationNumber: 'A1', dematId: '', appliedQuantity: 10, allotedQuantity: 0, price: 70, status: 'rejected', reason: 'UPI mandate declined', sourceTimestamp: '', receivedAt: '', allotmentDate: '' },
      { id: '9', applicationNumber: 'A2', dematId: '', appliedQuantity: 10, allotedQuantity: 0, price: 70, status: 'rejected', reason: 'UPI mandate declined', sourceTimestamp: '', receivedAt: '', allotmentDate: '' },
      { id: undefined, applicationNumber: 'A3', dematId: '', appliedQuantity: 10, allotedQuantity: 0, price: 70, status: 'rejected', reason: 'Bid below cut-off', sourceTimestamp: '', receivedAt: '', allotmentDate: '' },
    ];
    const r = toResult(item({ id: '7', nameOfApplicant: '', nameOfSecurity: '', panNumber: '', status: 'rejected', allotedQuantity: 0, bids }), ipo);
    expect(r.userName).toBe('N/A');
    expect(r.panNumber).toBe('N/A');
    expect(r.ipoName).toBe(ipo.displayName);
    expect(r.reason).toBe('UPI mandate declined; Bid below cut-off');
    expect(r.bids.map((b) => b.id)).toEqual(['7-bid-1', '9', '7-bid-3']);
    expect(r.hasDetails).toBe(true);
    expect(toResult(item(), ipo).hasDetails).toBe(false);
  });

  it('a PAN found without an application gets the holder and the IPO', () => {
    const r = notFoundResult(entry('BQTPM7315D', '', 'Mom'), ipo);
    expect(r).toMatchObject({ statusMessage: 'Application Not Found', userName: 'Mom', panNumber: 'BQTPM7315D', ipoName: ipo.displayName });
  });

  it('orders allotted, not allotted, not found, then by name', () => {
    const list = [
      notFoundResult(entry('AAAAA1111A', 'Zed'), ipo),
      toResult(item({ id: 'b', nameOfApplicant: 'bina', status: 'not allotted', allotedQuantity: 0 }), ipo),
      toResult(item({ id: 'c', nameOfApplicant: 'Chirag' }), ipo),
      toResult(item({ id: 'a', nameOfApplicant: 'Anil', status: 'not allotted', allotedQuantity: 0 }), ipo),
      toResult(item({ id: 'd', nameOfApplicant: 'Aditi' }), ipo),
    ];
    expect(sortResults(list).map((r) => r.userName)).toEqual(['Aditi', 'Chirag', 'Anil', 'bina', 'Zed']);
  });

  it('a result checked again replaces its row', () => {
    const first = [toResult(item({ id: 'x', status: 'not allotted', allotedQuantity: 0 }), ipo)];
    const merged = mergeResults(first, [toResult(item({ id: 'x' }), ipo), toResult(item({ id: 'y', nameOfApplicant: 'Anil' }), ipo)]);
    expect(merged.map((r) => [r.id, r.statusMessage])).toEqual([
      ['y', 'Allotted'],
      ['x', 'Allotted'],
    ]);
  });

  it.each([
    [{ registrarName: 'KFin Technologies Ltd', nseShortName: 'KARVY' }, true],
    [{ registrarName: 'Karvy Fintech', nseShortName: '' }, true],
    [{ registrarName: 'MUFG Intime India Pvt Ltd', nseShortName: 'LINKINTIME' }, false],
    [null, false],
  ])('application numbers for %o: %s', (registrar, shown) => {
    expect(showsApplicationNumbers(registrar)).toBe(shown);
  });

  it.each([
    ['ABCDE1234F', undefined],
    ['ABCDE1234', panFormatError],
    ['abcde1234f', panFormatError],
    ['ABXXXXX34F', panFormatError],
    ['XXXXX1234F', panFormatError],
    ['AKRPM4821K', panCheckedError],
  ])('typed PAN %s', (pan, error) => {
    expect(manualPanError(pan, [{ panNumber: 'akrpm4821k' }])).toBe(error);
  });

  it('the PAN field upper-cases and keeps ten characters', () => {
    expect(panInput('abcde1234fz')).toBe('ABCDE1234F');
  });

  it.each([
    ['Rohan Mehta', 'RM'],
    ['suresh kumar mehta', 'SM'],
    ['Leela', 'L'],
    ['  ', '?'],
  ])('initials of %s', (name, expected) => {
    expect(initials(name)).toBe(expected);
  });
});

describe('answers', () => {
  it('reads the fetch answer and the raw payload date; no data means not retrieved', () => {
    const answer = toFetchAnswer({
      success: true,
      message: 'ok',
      data: {
        allotments: [{ id: 1, status: 'allotted', allotedQuantity: 214, bids: [{}, { id: 3, rawPayload: '{"allotmentdate":"2026-12-02"}', price: 70 }] }],
        registrar: { registrarName: 'KFin Technologies Ltd', nseShortName: 'KARVY' },
      },
    });
    expect(answer.data?.allotments[0]?.bids).toHaveLength(1);
    expect(answer.data?.allotments[0]?.bids[0]).toMatchObject({ id: '3', allotmentDate: '2026-12-02', price: 70 });
    expect(answer.data?.registrar?.nseShortName).toBe('KARVY');
    expect(toFetchAnswer({ success: false, message: 'Registrar unavailable', data: null })).toEqual({ success: false, message: 'Registrar unavailable', data: undefined });
  });

  it.each([
    [{ success: true, data: [{ pan: 'AKRPM4821K', fullName: 'Rohan Mehta', nickname: 'Me' }, { panNumber: 'BQTPM7315D', name: 'Anjali', nickName: 'Mom' }, { fullName: 'no pan' }] }, 2],
    [['AKRPM4821K', ''], 1],
    [{ success: false, message: 'Forbidden', data: null }, 0],
  ])('PAN list %#', (raw, count) => {
    const answer = toPansAnswer(raw);
    expect(answer.entries).toHaveLength(count);
    if (count === 2) expect(answer.entries[1]).toEqual({ pan: 'BQTPM7315D', fullName: 'Anjali', nickname: 'Mom' });
  });
});

describe('the per-PAN queue', () => {
  const ok = (items: Partial<AllotmentItem>[]): FetchAnswer => ({ success: true, message: '', data: { allotments: items.map((i) => item(i)), registrar: { registrarName: 'KFin', nseShortName: 'KARVY', allotmentStatusLink: '', phone: '', email: '', website: '', notes: '' } } });

  it('checks one PAN at a time in order; a refused and a failed PAN go to the retry list, the rest go on', async () => {
    const entries = [entry('AAAAA1111A', 'Asha'), entry('BBBBB2222B', 'Bina'), entry('CCCCC3333C', 'Chirag'), entry('DDDDD4444D', 'Dev')];
    const answers: Record<string, () => Promise<FetchAnswer>> = {
      AAAAA1111A: async () => ok([{ id: 'a', nameOfApplicant: 'Asha', panNumber: 'AAAAA1111A', status: 'not allotted', allotedQuantity: 0 }]),
      BBBBB2222B: async () => ({ success: false, message: 'Registrar unavailable', data: undefined }),
      CCCCC3333C: async () => ok([]),
      DDDDD4444D: async () => Promise.reject(new Error('network')),
    };
    let inFlight = 0;
    const order: string[] = [];
    const progress: string[] = [];
    const shown: number[] = [];
    const failures: string[] = [];
    const outcome = await runPanQueue(ipo, entries, {
      fetch: async (_symbol, pan) => {
        inFlight += 1;
        expect(inFlight).toBe(1);
        order.push(pan);
        try {
          return await (answers[pan] ?? (async () => ok([])))();
        } finally {
          inFlight -= 1;
        }
      },
      label: (e) => e.pan,
      onProgress: (p) => progress.push(`${progressText(p)} ${String(progressPercent(p))}%`),
      onResults: (list) => shown.push(list.length),
      onFailure: (e) => failures.push(e.pan),
      cancelled: () => false,
    });
    expect(order).toEqual(entries.map((e) => e.pan));
    expect(progress).toEqual([
      'Checking PAN 1 of 4 (AAAAA1111A)... 0%',
      'Checking PAN 2 of 4 (BBBBB2222B)... 25%',
      'Checking PAN 3 of 4 (CCCCC3333C)... 50%',
      'Checking PAN 4 of 4 (DDDDD4444D)... 75%',
      'Checking PAN 4 of 4 ()... 100%',
    ]);
    expect(shown).toEqual([1, 2]);
    expect(failures).toEqual(['DDDDD4444D']);
    expect(outcome?.checked).toBe(4);
    expect(outcome?.failed.map((e) => e.pan)).toEqual(['BBBBB2222B', 'DDDDD4444D']);
    expect(outcome?.results.map((r) => [r.userName, r.statusMessage])).toEqual([
      ['Asha', 'Not Allotted'],
      ['Chirag', 'Application Not Found'],
    ]);
    expect(outcome?.registrar?.nseShortName).toBe('KARVY');
  });

  it('a newer choice stops the run before its next step and drops its outcome', async () => {
    let stop = false;
    const asked: string[] = [];
    const outcome = await runPanQueue(ipo, [entry('AAAAA1111A'), entry('BBBBB2222B')], {
      fetch: async (_s, pan) => {
        asked.push(pan);
        stop = true;
        return ok([]);
      },
      label: (e) => e.pan,
      onProgress: () => undefined,
      onResults: () => undefined,
      onFailure: () => undefined,
      cancelled: () => stop,
    });
    expect(outcome).toBeUndefined();
    expect(asked).toEqual(['AAAAA1111A']);
  });
});

describe('tabs, search, paging and selection', () => {
  const results: AllotmentResult[] = sortResults([
    ...Array.from({ length: 30 }, (_, i) => toResult(item({ id: `n${String(i)}`, nameOfApplicant: `Name ${String(i).padStart(2, '0')}`, panNumber: `AAAAA${String(1000 + i)}A`, status: 'not allotted', allotedQuantity: 0 }), ipo)),
    toResult(item({ id: 'win', nameOfApplicant: 'Winner', dematId: '1208160099990000' }), ipo),
    notFoundResult(entry('ZZZZZ9999Z', 'Nobody'), ipo),
  ]);

  it('counts every result that is not allotted under Not Allotted', () => {
    expect(tabCounts(results)).toEqual({ all: 32, allotted: 1, notAllotted: 31 });
  });

  it.each([
    ['all', '', 32],
    ['allotted', '', 1],
    ['notAllotted', '', 31],
    ['all', 'winner', 1],
    ['all', 'aaaaa1005', 1],
    ['all', '99990000', 1],
    ['all', '10100000001', 31],
    ['allotted', 'nobody', 0],
  ] as const)('tab %s, search "%s": %i rows', (tab, search, count) => {
    expect(visibleResults(results, tab, search)).toHaveLength(count);
  });

  it.each([
    [1, 1, 25, 2, 'Showing 1–25 of 32 records'],
    [2, 26, 32, 2, 'Showing 26–32 of 32 records'],
    [9, 26, 32, 2, 'Showing 26–32 of 32 records'],
  ])('page %i', (page, first, last, pages, text) => {
    const slice = pageOf(results, page);
    expect([slice.first, slice.last, slice.pages, rangeText(slice)]).toEqual([first, last, pages, text]);
  });

  it('select all takes every row of the tab and search, then clears them', () => {
    const visible = visibleResults(results, 'notAllotted', '');
    const once = toggleAll(new Set(['win']), visible);
    expect(once.size).toBe(32);
    expect([...toggleAll(once, visible)]).toEqual(['win']);
  });

  it('keys the cache by IPO and user, "all" for every user', () => {
    expect([cacheKey('GANGAPIPES', '42'), cacheKey('GANGAPIPES', null)]).toEqual(['GANGAPIPES_42', 'GANGAPIPES_all']);
  });
});

describe('export', () => {
  const rows = sortResults([
    notFoundResult(entry('BQTPM7315D', 'Anjali Mehta'), ipo),
    toResult(item({ id: 'r', reason: '' }), ipo),
    toResult(item({ id: 'l', nameOfApplicant: 'Leela Mehta', panNumber: 'AGWPM5519H', status: 'not allotted', allotedQuantity: 0, dematId: '' }), ipo),
  ]);
  const plain = (_type: string, text: string) => text;

  it('writes the selection in result order, allotted and the rest on their own sheets', () => {
    const sheets = exportSheets(rows, new Set(['r', rows[2]?.id ?? '']), true, plain);
    expect(sheets.headings).toEqual(['Status', 'Applicant Name', 'PAN', 'Application No.', 'Demat Account No.', 'Allotted Qty', 'Applied Qty', 'IPO Name', 'Reason']);
    expect(sheets.allotted).toEqual([['Allotted', 'Rohan Mehta', 'AKRPM4821K', '10100000001', '1208160012345678', '214', '214', 'Suvarna Housing Finance Ltd', '']]);
    expect(sheets.notAllotted).toEqual([['Application Not Found', 'Anjali Mehta', 'BQTPM7315D', '', '—', '0', '', ipo.displayName, '']]);
  });

  it('leaves application numbers out for other registrars and masks as the screen does', () => {
    const mask = (type: string, text: string) => (type === 'pan' ? `${text.slice(0, 2)}*****${text.slice(-3)}` : type === 'name' ? 'M****' : text);
    const sheets = exportSheets(rows, new Set(['r']), false, mask);
    expect(sheets.headings).not.toContain('Application No.');
    expect(sheets.allotted[0]?.slice(0, 4)).toEqual(['Allotted', 'M****', 'AK*****21K', '1208160012345678']);
  });

  it('names the file after the IPO and the UTC day', () => {
    expect(exportFileName('Suvarna Housing Finance Ltd (SUVARNAHFL)', new Date('2026-12-15T20:00:00Z'))).toBe(
      'Allotment_Suvarna_Housing_Finance_Ltd__SUVARNAHFL__2026-12-15.xlsx',
    );
  });
});
