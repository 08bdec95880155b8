import { describe, expect, it } from 'vitest';
import { type AccountView, toAccountView } from '../model';
import { bulkDeleteOutcome, bulkUpiOwner, effectiveTag, filterAccounts, hasMorePages, mergePage, tabCounts, tagChips } from './list';
import { dematKey, firstOfPan, isDuplicate } from './duplicates';

function account(id: string, fields: Record<string, unknown> = {}): AccountView {
  const view = toAccountView({
    id,
    fullName: `Person ${id}`,
    pan: 'ABCPK1234Q',
    depositoryType: 'CDSL',
    clientId: `120816001234${id.padStart(4, '0')}`,
    upi: `p${id}@okaxis`,
    ...fields,
  });
  if (!view) throw new Error('bad fixture');
  return view;
}

const list = [
  account('1', { tags: 'Family, MySelf', nickname: 'Dad' }),
  account('2', { depositoryType: 'NSDL', dpId: 'IN301348', clientId: '12345678', tags: 'family' }),
  account('3', { dpVerStatusFlag: 'F', dpVerReason: 'Client id not found', tags: 'Office,' }),
  account('4', { depositoryType: 'NSDL', clientId: '87654321' }),
];

describe('account view', () => {
  it('reads the record once, with "--" for a missing NSDL DP ID', () => {
    expect(list[3]).toMatchObject({ accountType: 'NSDL', dpId: '--', clientId: '87654321', nickname: '', userId: null });
    expect(toAccountView({ fullName: 'no id' })).toBeUndefined();
    expect(toAccountView({ id: 7, depositoryType: 'nsdl', dpId: 'IN301348', isDefault: 'true' })).toMatchObject({
      id: '7',
      accountType: 'NSDL',
      dpId: 'IN301348',
      isDefault: true,
    });
  });
});

describe('tabs, tags and search', () => {
  it('count the loaded accounts and show the loaded share of the total while pages remain', () => {
    expect(tabCounts(list, 30, true).map((t) => t.label)).toEqual([
      'All Accounts (4/30)',
      'CDSL (2)',
      'NSDL (2)',
      'Needs Attention (1)',
    ]);
    expect(tabCounts(list.slice(0, 2), 2, false).map((t) => t.label)).toEqual(['All Accounts (2)', 'CDSL (1)', 'NSDL (1)']);
  });

  it('offer each tag once, ignoring case, in locale order', () => {
    expect(tagChips(list)).toEqual(['Family', 'MySelf', 'Office']);
    expect(effectiveTag('office', tagChips(list))).toBe('office');
    expect(effectiveTag('Gone', tagChips(list))).toBe('');
  });

  it.each([
    [{ tab: 'all', tag: '', search: '' }, ['1', '2', '3', '4']],
    [{ tab: 'NSDL', tag: '', search: '' }, ['2', '4']],
    [{ tab: 'attention', tag: '', search: '' }, ['3']],
    [{ tab: 'all', tag: 'FAMILY', search: '' }, ['1', '2']],
    [{ tab: 'CDSL', tag: 'family', search: '' }, ['1']],
    [{ tab: 'all', tag: '', search: 'dad' }, ['1']],
    [{ tab: 'all', tag: '', search: '87654321' }, ['4']],
    [{ tab: 'all', tag: '', search: 'P3@OK' }, ['3']],
    [{ tab: 'all', tag: '', search: 'office' }, ['3']],
    [{ tab: 'all', tag: '', search: 'abcpk' }, ['1', '2', '3', '4']],
  ] as const)('%j keeps %j', (filter, ids) => {
    expect(filterAccounts(list, filter).map((a) => a.id)).toEqual(ids);
  });
});

describe('paging', () => {
  it('appends only new accounts and knows when pages remain', () => {
    const merged = mergePage(list.slice(0, 2), [list[1] as AccountView, list[2] as AccountView], false);
    expect(merged.map((a) => a.id)).toEqual(['1', '2', '3']);
    expect(mergePage(list, [list[3] as AccountView], true).map((a) => a.id)).toEqual(['4']);
    expect(hasMorePages(25, 30, 25, 25)).toBe(true);
    expect(hasMorePages(30, 30, 5, 25)).toBe(false);
    expect(hasMorePages(20, 30, 20, 25)).toBe(false);
  });
});

describe('duplicates and defaults', () => {
  it('match on depository, DP ID and client id, whatever the name, PAN or UPI', () => {
    const existing = [{ id: '2', type: 'NSDL', dpId: 'IN301348', clientId: '12345678' }];
    expect(isDuplicate({ type: 'nsdl', dpId: 'in301348', clientId: ' 12345678 ' }, existing)).toBe(true);
    // The older six-digit form of the same DP ID is the same account.
    expect(isDuplicate({ type: 'NSDL', dpId: '301348', clientId: '12345678' }, existing)).toBe(true);
    expect(isDuplicate({ type: 'NSDL', dpId: 'IN301348', clientId: '12345678' }, existing, '2')).toBe(false);
    expect(isDuplicate({ type: 'NSDL', dpId: 'IN301349', clientId: '12345678' }, existing)).toBe(false);
    expect(dematKey({ type: 'CDSL', dpId: '--', clientId: '1208160012345678' })).toBe('CDSL||||1208160012345678');
  });

  it('make only the first account of a PAN the default', () => {
    const held = [{ id: '1', pan: 'ABCPK1234Q' }];
    expect(firstOfPan('abcpk1234q', held)).toBe(false);
    expect(firstOfPan('ABCPK1234Q', held, '1')).toBe(true);
    expect(firstOfPan('ZZZPK1234Q', held)).toBe(true);
  });
});

describe('bulk actions', () => {
  it.each([
    [false, null, [{ userId: '5' }, { userId: '6' }], { ok: true, userId: undefined }],
    [true, '9', [{ userId: '5' }, { userId: '6' }], { ok: true, userId: '9' }],
    [true, null, [{ userId: '5' }, { userId: '5' }], { ok: true, userId: '5' }],
    [true, null, [{ userId: '5' }, { userId: '6' }], { ok: false }],
  ] as const)('bulk UPI owner (admin %s, filter %j)', (admin, filter, selected, outcome) => {
    expect(bulkUpiOwner(admin, filter, selected)).toEqual(outcome);
  });

  it.each([
    [3, [], 'Deleted!', ['Successfully deleted all 3 selected accounts.']],
    [3, ['Dad'], 'Completed with warnings', ['Successfully deleted 2 accounts.', 'Failed to delete 1 accounts.']],
    [2, ['A', 'B'], 'Failed!', ['Failed to delete any of the selected accounts.']],
  ] as const)('bulk delete of %d with failures %j', (total, failed, title, lines) => {
    expect(bulkDeleteOutcome(total, failed)).toMatchObject({ title, lines });
  });
});
