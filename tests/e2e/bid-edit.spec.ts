// The bid edit page against the local service: opened from a bid card, a new UPI ID saved through the UPI change;
// opened by its address (a reload), the bid withdrawn through the cancel; an address naming no bid says so.
import type { Page } from '@playwright/test';
import { accountSeed, apiCall, apiToken, expect, listAccounts, seedAccounts, signIn, test, uniqueMobile, openMainboardIpo, type OpenIpo, offsetTo } from './fixtures';

async function openIpoBids(page: Page, ipo: OpenIpo): Promise<void> {
  await page.getByRole('complementary', { name: 'IPO list' }).getByRole('button', { name: new RegExp(ipo.name) }).click();
}

test('edit a bid: change its UPI ID, reopen it by address and withdraw it; an address naming no bid says so', async ({ page, serviceClock }) => {
  test.setTimeout(120_000);
  const ipo = await openMainboardIpo();
  // Before the day's bidding window: the bids stay PENDING, so their UPI ID may change.
  await serviceClock(offsetTo(ipo.lastDay, 8, 0));
  const mobile = uniqueMobile();
  const token = await apiToken(mobile);
  await seedAccounts(token, [accountSeed(70, { fullName: 'Kiran Bedi' }), accountSeed(71, { fullName: 'Leela Nair' })]);
  const accounts = await listAccounts(token);
  const placed = await apiCall(
    token,
    'POST',
    'Bids',
    accounts.map((a) => ({ applicantId: String(a.id), ipoId: ipo.ipoId, bidQuantity: ipo.lotSize, bidPrice: 0, bidAtCutOff: true, nseSubCategory: 'IND', platform: 3 })),
  );
  expect(placed.status, JSON.stringify(placed.body)).toBe(200);
  const bids = (await apiCall(token, 'GET', `Bids?ipoId=${String(ipo.ipoId)}`)).body.data as Record<string, unknown>[];
  const leelaId = String(bids.find((b) => b.applicantName === 'Leela Nair')?.id);

  await signIn(page, mobile);
  await page.goto('/bids');
  await openIpoBids(page, ipo);
  const kiran = page.locator('article.bids-card').filter({ hasText: 'Kiran Bedi' });
  await kiran.getByRole('button', { name: 'Edit' }).click();
  await expect(page).toHaveURL(/\/bids\/edit\/\d+$/);
  await expect(page).toHaveTitle(/^Edit Bid - /);
  const form = page.getByRole('form', { name: 'Edit Bid Details' });
  await expect(page.getByRole('heading', { name: 'Edit Bid Details' })).toBeVisible();
  await expect(form).toContainText('Kiran Bedi');
  await expect(form).toContainText('PENDING');
  await expect(form).toContainText(`${String(ipo.lotSize)} Shares (1 lot)`);

  // The bids page's UPI rule: a value without "@" and the same value in other letters are refused in place.
  const field = form.getByRole('textbox', { name: 'New UPI ID' });
  await expect(field).toHaveValue('aarav.70@okaxis');
  await field.fill('kiran.bedi');
  await form.getByRole('button', { name: 'Save' }).click();
  await expect(form.getByRole('alert')).toHaveText('Please enter a valid UPI ID (must contain @)');
  await field.fill('AARAV.70@OKAXIS');
  await form.getByRole('button', { name: 'Save' }).click();
  await expect(form.getByRole('alert')).toHaveText('New UPI ID must be different from current UPI ID');
  await field.fill(' Kiran.Bedi@YBL ');
  await form.getByRole('button', { name: 'Save' }).click();
  await expect(page.getByText('Updated!')).toBeVisible();
  await page.getByRole('button', { name: 'OK' }).click();
  await expect(page).toHaveURL(/\/bids$/);
  await openIpoBids(page, ipo);
  await expect(kiran).toContainText('kiran.bedi@ybl');
  await expect(kiran.locator('.bid-badge')).toHaveText('PENDING');

  // Opened by its address (as after a reload): the bid is read by id; Delete asks first, then cancels it.
  await page.goto(`/bids/edit/${leelaId}`);
  await expect(form).toContainText('Leela Nair');
  await form.getByRole('button', { name: 'Delete' }).click();
  await page.getByRole('button', { name: 'No, Keep Bid' }).click();
  await expect(form).toBeVisible();
  await form.getByRole('button', { name: 'Delete' }).click();
  await page.getByRole('button', { name: 'Yes, Cancel Bid' }).click();
  await expect(page.getByText('Cancelled!')).toBeVisible();
  await page.getByRole('button', { name: 'OK' }).click();
  await expect(page).toHaveURL(/\/bids$/);
  await openIpoBids(page, ipo);
  const leela = page.locator('article.bids-card').filter({ hasText: 'Leela Nair' });
  await expect(leela.locator('.bid-badge')).toHaveText('CANCELLED');
  await expect(leela.getByRole('button', { name: 'Edit' })).toHaveCount(0);

  // A cancelled bid opened by address offers nothing; "new" and an unknown id say so and lead back.
  await page.goto(`/bids/edit/${leelaId}`);
  await expect(form).toContainText('This bid has been cancelled, so it can no longer be changed.');
  await expect(form.getByRole('button', { name: 'Save' })).toBeDisabled();
  await expect(form.getByRole('button', { name: 'Delete' })).toBeDisabled();
  await page.goto('/bids/edit/999999999');
  await expect(page.getByRole('alert')).toHaveText('Bid not found');
  await page.goto('/bids/edit/new');
  await expect(page.getByRole('alert')).toHaveText('No bid was chosen to edit. Open a bid from the bids page.');
  await page.getByRole('button', { name: 'Back' }).click();
  await expect(page).toHaveURL(/\/bids$/);
});
