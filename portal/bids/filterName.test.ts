import { describe, expect, it } from 'vitest';
import type { UserSummary } from '../core/api';
import { filterName } from './filterName';

const user = (id: string, mobile: string, name: string): UserSummary => ({ id, mobile, name, email: '', role: '', createdAt: '' });
const users = [user('7', '9000000002', 'Rohan Mehta'), user('8', '9000000003', ''), user('9', '', 'Priya Nair')];

describe('filterName', () => {
  it.each([
    [null, 'All Users'],
    ['1', 'My Accounts'],
    ['7', '9000000002 (Rohan Mehta)'],
    ['8', '9000000003'],
    ['9', 'Priya Nair'],
    ['42', 'Selected User'],
  ])('%s -> %s', (selection, shown) => {
    expect(filterName(selection, '1', users)).toBe(shown);
  });
});
