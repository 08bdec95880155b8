import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { api } from '../../core/api';
import type { AccountPage, SaveResult } from '../api';
import '../api';
import { type AccountView, toAccountView } from '../model';
import { type AccountFormValues, emptyForm } from '../rules/form';
import { addAccount, updateAccount } from './save';

function view(fields: Record<string, unknown>): AccountView {
  const v = toAccountView({ userId: '9', ...fields });
  if (!v) throw new Error('fixture');
  return v;
}

const kept = view({ id: '1', pan: 'ABCPK1234Q', depositoryType: 'NSDL', dpId: 'IN301348', clientId: '12345678', isDefault: true });
const page: AccountPage = { accounts: [kept], received: 1, count: 1 };
const ok: SaveResult = { success: true, message: '', account: undefined, storedType: undefined, errors: '' };

const nsdl: AccountFormValues = {
  ...emptyForm('NSDL'),
  applicantName: 'Ravi Kumar',
  panNumber: 'ABCPK1234Q',
  upiId: 'ravi@okaxis',
  dpId: 'IN301348',
  clientId: '87654321',
};

beforeEach(() => {
  localStorage.setItem('authToken', 'x.e30.y');
});

afterEach(() => vi.restoreAllMocks());

describe('adding', () => {
  it.each([
    ['a PAN the owner already holds', 'ABCPK1234Q', page, undefined],
    ['a new PAN', 'ZZZPK1234Q', page, true],
    ['a new PAN, but the owner has more accounts than were read', 'ZZZPK1234Q', { ...page, count: 2500 }, undefined],
  ])('asks to be the default only as the first account of a PAN (%s)', async (_case, pan, owned, isDefault) => {
    const getAll = vi.spyOn(api.accounts, 'getAll').mockResolvedValue(owned);
    const create = vi.spyOn(api.accounts, 'create').mockResolvedValue(ok);
    await addAccount({ ...nsdl, panNumber: pan }, '9', true);
    // Only the owner's accounts are read, never every user's.
    expect(getAll).toHaveBeenCalledWith(1, 2000, '9');
    const body = create.mock.calls[0]?.[0];
    expect(body).toMatchObject({ userId: '9', dpId_Base64: 'IN301348', paN_Base64: pan });
    expect(body?.isDefault).toBe(isDefault);
  });

  it('refuses a demat account the owner already keeps, whatever its name or PAN', async () => {
    vi.spyOn(api.accounts, 'getAll').mockResolvedValue(page);
    const create = vi.spyOn(api.accounts, 'create');
    await expect(addAccount({ ...nsdl, clientId: '12345678', panNumber: 'ZZZPK1234Q' }, '9', false)).rejects.toThrow('Data already exists.');
    expect(create).not.toHaveBeenCalled();
  });

  it('still saves when the check cannot read the accounts, and leaves the verdict to the service', async () => {
    vi.spyOn(api.accounts, 'getAll').mockRejectedValue(new Error('HTTP error! status: 500'));
    const create = vi.spyOn(api.accounts, 'create').mockResolvedValue({ ...ok, success: false, errors: 'Data already exists.' });
    await expect(addAccount(nsdl, '9', false)).rejects.toThrow('Data already exists.');
    expect(create.mock.calls[0]?.[0]).not.toHaveProperty('isDefault');
    expect(create.mock.calls[0]?.[0]).not.toHaveProperty('userId');
  });
});

describe('editing', () => {
  it('sends the canonical DP ID and keeps the default flag of an unchanged PAN', async () => {
    vi.spyOn(api.accounts, 'getAll').mockResolvedValue(page);
    const update = vi.spyOn(api.accounts, 'update').mockResolvedValue({ ...ok, storedType: 'NSDL' });
    await updateAccount({ ...nsdl, clientId: '12345678' }, kept, false, '9');
    expect(update).toHaveBeenCalledWith('1', expect.objectContaining({ dpId_Base64: 'IN301348', depositoryType: 'NSDL', isDefault: true }));
  });

  it('changes the depository with the update itself and reports a change the service did not make', async () => {
    vi.spyOn(api.accounts, 'getAll').mockResolvedValue(page);
    const update = vi.spyOn(api.accounts, 'update').mockResolvedValue({ ...ok, storedType: 'NSDL' });
    const remove = vi.spyOn(api.accounts, 'delete');
    const create = vi.spyOn(api.accounts, 'create');
    const cdsl = { ...nsdl, type: 'CDSL' as const, dpId: '', clientId: '1208160012345678' };
    await expect(updateAccount(cdsl, kept, true, '1')).rejects.toThrow('The account was not changed to CDSL');
    expect(update).toHaveBeenCalledTimes(1);
    expect(update.mock.calls[0]?.[1]).toMatchObject({ depositoryType: 'CDSL', dpId_Base64: '', userId: '9' });
    expect(remove).not.toHaveBeenCalled();
    expect(create).not.toHaveBeenCalled();
  });
});
