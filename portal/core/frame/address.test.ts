import { describe, expect, it } from 'vitest';
import { pageFromPopAddress, pageFromStartAddress, popNavItem, redirectNavItem } from './address';

const none = { mobileNumber: null, currentPage: null };

describe('page from the start-up address', () => {
  it.each([
    ['/details/ABC', none, 'ipo-details', 'ABC'],
    ['/details/M%26M', none, 'ipo-details', 'M&M'],
    ['/details', none, 'ipo-details', undefined],
    ['/ipo-details', none, 'ipo-details', undefined],
    ['/settings', none, 'settings', undefined],
    ['/settings/edit-ipo', none, 'settings', undefined],
    ['/accounts', none, 'accounts', undefined],
    ['/accounts/edit/42', none, 'accounts', undefined],
    ['/accounts/add', none, 'accounts', undefined],
    ['/bids/view/7', none, 'bids', undefined],
    ['/allotment', none, 'allotment', undefined],
    ['/admin/allotment-out', none, 'allotment-out', undefined],
    ['/calendar', none, 'calendar', undefined],
    ['/form-print', none, 'form-print', undefined],
    ['/profile', none, 'profile', undefined],
    ['/admin/users', none, 'admin-users', undefined],
    ['/admin/notifications/send', none, 'admin-send-notification', undefined],
    ['/notifications', none, 'admin-send-notification', undefined],
    ['/admin/edit-ipo', none, 'edit-ipo', undefined],
    ['/admin/gmp', none, 'gmp', undefined],
    ['/admin/application-counter', none, 'application-counter', undefined],
    ['/admin/app-version', none, 'app-version', undefined],
    ['/login', none, 'login', undefined],
    ['/otp', { mobileNumber: '9876543210', currentPage: null }, 'otp', undefined],
    ['/otp', none, 'login', undefined],
    ['/otp', { mobileNumber: '98765', currentPage: null }, 'login', undefined],
    ['/otp', { mobileNumber: '+919876543210', currentPage: null }, 'login', undefined],
    ['/', { mobileNumber: null, currentPage: 'bids' }, 'dashboard', undefined],
    ['/dashboard', none, 'dashboard', undefined],
    ['/apply', { mobileNumber: null, currentPage: 'apply-ipo' }, 'apply-ipo', undefined],
    ['/apply', { mobileNumber: null, currentPage: 'login' }, 'dashboard', undefined],
    ['/apply', { mobileNumber: null, currentPage: 'otp' }, 'dashboard', undefined],
    ['/apply', { mobileNumber: null, currentPage: 'no-such-page' }, 'dashboard', undefined],
    ['/something', none, 'dashboard', undefined],
  ])('%s with %o gives %s', (path, stored, page, symbol) => {
    expect(pageFromStartAddress(path, stored)).toEqual(symbol === undefined ? { page } : { page, ipoSymbol: symbol });
  });
});

describe('page from a history step', () => {
  it.each([
    ['/details/ABC', 'ipo-details', 'dashboard'],
    ['/accounts/edit/42', 'accounts', 'accounts'],
    ['/bids/view/9', 'bids', 'bids'],
    ['/allotment', 'allotment', 'allotment'],
    ['/admin/allotment-out', 'dashboard', 'dashboard'],
    ['/calendar', 'calendar', 'calendar'],
    ['/form-print', 'form-print', 'form-print'],
    ['/settings', 'settings', 'settings'],
    ['/profile', 'profile', 'profile'],
    ['/admin/users', 'admin-users', 'profile'],
    ['/admin/notifications/send', 'admin-send-notification', 'dashboard'],
    ['/admin/edit-ipo', 'edit-ipo', 'dashboard'],
    ['/admin/gmp', 'gmp', 'dashboard'],
    ['/admin/app-version', 'dashboard', 'dashboard'],
    ['/admin/application-counter', 'dashboard', 'dashboard'],
    ['/apply', 'dashboard', 'dashboard'],
    ['/login', 'dashboard', 'dashboard'],
    ['/', 'dashboard', 'dashboard'],
  ])('%s gives %s highlighted as %s', (path, page, navItem) => {
    expect(pageFromPopAddress(path).page).toBe(page);
    expect(popNavItem(page)).toBe(navItem);
  });

  it('keeps the symbol of a details address', () => {
    expect(pageFromPopAddress('/details/XYZ')).toEqual({ page: 'ipo-details', ipoSymbol: 'XYZ' });
  });
});

describe('a bid edit address names its bid, at start-up and on a history step', () => {
  it.each([
    ['/bids/edit/42', { page: 'edit-bid', bidId: '42' }],
    ['/bids/edit/new', { page: 'edit-bid', bidId: 'new' }],
    ['/bids/edit/B%2F7', { page: 'edit-bid', bidId: 'B/7' }],
    ['/bids/edit/%E0%A4', { page: 'edit-bid', bidId: '%E0%A4' }],
    ['/bids/edit', { page: 'bids' }],
    ['/bids/edit/42/more', { page: 'bids' }],
    ['/bids/view/42', { page: 'bids' }],
  ])('%s gives %o', (path, expected) => {
    expect(pageFromStartAddress(path, none)).toEqual(expected);
    expect(pageFromPopAddress(path)).toEqual(expected);
  });

  it('highlights the bids entry and keeps it for after the sign-in', () => {
    expect(popNavItem('edit-bid')).toBe('bids');
    expect(redirectNavItem('edit-bid')).toBe('bids');
  });
});

describe('nav item kept for after the sign-in', () => {
  it.each([
    ['accounts', 'accounts'],
    ['bids', 'bids'],
    ['allotment', 'allotment'],
    ['profile', 'profile'],
    ['apply-ipo', 'bids'],
    ['calendar', 'dashboard'],
    ['app-version', 'dashboard'],
  ])('%s keeps %s', (page, navItem) => {
    expect(redirectNavItem(page)).toBe(navItem);
  });
});
