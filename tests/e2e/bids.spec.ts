// Applying from several accounts in one request and following the bids against the local service: the shared PAN
// held to one application, the exchange moving the bids on the service clock, the title counter while hidden,
// refresh, UPI change, cancel and CSV export; another user's bid on a shared PAN; a refused submit; scoping.
import { readFileSync } from 'node:fs';
import type { Page } from '@playwright/test';
import { accountSeed, adminMobile, apiCall, apiToken, expect, seedAccounts, listAccounts, signIn, stack, test, tokenUserId, uniqueMobile, openMainboardIpo, type OpenIpo, offsetTo, indiaTime } from './fixtures';

function card(page: Page, nickname: string) {
  return page.locator('article.bids-card').filter({ hasText: nickname });
}

async function setHidden(page: Page, hidden: boolean): Promise<void> {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function openIpoBids(page: Page, ipo: OpenIpo): Promise<void> {
  await page.getByRole('complementary', { name: 'IPO list' }).getByRole('button', { name: new RegExp(ipo.name) }).click();
}

test('apply from a family in one request, then follow, refresh, change UPI, cancel and export the bids', async ({ page, serviceClock }) => {
  test.setTimeout(180_000);
  const ipo = await openMainboardIpo();
  await serviceClock(offsetTo(ipo.lastDay, 8, 0));
  const mobile = uniqueMobile();
  const token = await apiToken(mobile);
  const shared = accountSeed(1).paN_Base64;
  await seedAccounts(token, [
    accountSeed(1, { nickname: 'Papa Zerodha' }),
    accountSeed(2, { nickname: 'Papa Groww', paN_Base64: shared, isDefault: true }),
    accountSeed(3, { nickname: 'Meera Axis', upI_Base64: 'decline.meera@ybl' }),
  ]);
  // Fake timers from here on, so the 30-second poll can be run at once. The browser's clock runs four hours ahead
  // of the service's, inside the market hours: the page must read the hours on the service's clock.
  await page.clock.install({ time: indiaTime(ipo.lastDay, 12, 0) });
  await signIn(page, mobile);

  await page.goto('/dashboard');
  // The dashboard shows cards or a table, as the user last chose.
  await page.locator('article, tr').filter({ hasText: ipo.name }).getByRole('button', { name: 'Apply Now' }).first().click();
  await expect(page).toHaveURL(/\/apply$/);
  await page.getByLabel('Select Category *').selectOption('Retail (10000 to 2 lakh)');
  const rows = page.locator('.apply-table tbody tr');
  await expect(rows).toHaveCount(3);

  // One application per PAN: ticking one account of the shared PAN blocks its twin; Select All prefers the default.
  await rows.filter({ hasText: 'Papa Zerodha' }).getByRole('checkbox').check();
  await expect(rows.filter({ hasText: 'Papa Groww' })).toContainText('Selected via Another Account');
  await page.getByRole('checkbox', { name: 'Select All' }).check();
  await expect(rows.filter({ hasText: 'Papa Zerodha' })).toContainText('Selected via Another Account');
  await expect(page.getByRole('heading', { name: /Account Details \(2 unique PAN\(s\) selected out of total 3 account\(s\)\)/ })).toBeVisible();

  await page.getByRole('button', { name: 'Submit' }).click();
  await expect(page.getByRole('dialog')).toContainText('Acknowledge Disclaimers');
  await page.getByRole('button', { name: 'Okay' }).click();
  await page.getByRole('checkbox', { name: /I confirm that I have reviewed/ }).check();
  await page.getByRole('button', { name: 'Submit' }).click();
  await expect(page.getByText('Confirm Your Bid')).toBeVisible();
  await expect(page.getByText('2 accounts')).toBeVisible();
  await page.getByRole('button', { name: 'Confirm & Submit' }).click();
  await expect(page.getByText('All Bids Placed!')).toBeVisible({ timeout: 15_000 });
  await page.getByRole('button', { name: 'Check Bid Status' }).click();
  await expect(page).toHaveURL(/\/bids$/);

  await openIpoBids(page, ipo);
  // Select All took the shared PAN's default account (Kabir) and Isha's.
  const kabir = card(page, 'Kabir Sharma');
  const isha = card(page, 'Isha Sharma');
  await expect(page.locator('article.bids-card')).toHaveCount(2);
  await expect(kabir.locator('.bid-badge')).toHaveText('PENDING');
  await expect(isha.locator('.bid-badge')).toHaveText('PENDING');
  await expect(page.getByText('Bidding window is currently closed')).toBeVisible();

  // The exchange opens; the next poll, while the window is hidden, finds both bids changed.
  await serviceClock(offsetTo(ipo.lastDay, 10, 5));
  await setHidden(page, true);
  await page.clock.fastForward(31_000);
  await expect(page).toHaveTitle(/^\(2\) /);
  await expect(page.locator('article.bids-card--changed')).toHaveCount(2);
  await expect(isha.locator('.bid-badge')).toHaveText('FAILED');
  await expect(isha).toContainText('UPI mandate declined');
  await expect(kabir.locator('.bid-badge')).toHaveText('SUCCESS');
  await setHidden(page, false);
  await expect(page).not.toHaveTitle(/^\(\d+\) /);
  await expect(page.getByRole('tab', { name: 'Success (1)' })).toBeVisible();
  await expect(page.getByText('Success Rate')).toBeVisible();

  // Refresh: the button goes for 15 minutes, also after a reload.
  await isha.getByRole('button', { name: 'Refresh status from exchange' }).click();
  await expect(isha.getByRole('button', { name: 'Refresh status from exchange' })).toHaveCount(0);
  await page.reload();
  await openIpoBids(page, ipo);
  await expect(isha.locator('.bid-badge')).toHaveText('FAILED');
  await expect(isha.getByRole('button', { name: 'Refresh status from exchange' })).toHaveCount(0);

  // A new UPI ID for the failed bid starts a new mandate cycle; it is checked and stored in lower case.
  await isha.getByRole('button', { name: 'Change UPI' }).click();
  const field = page.getByRole('textbox', { name: 'New UPI ID' });
  await field.fill('DECLINE.MEERA@YBL');
  await page.getByRole('button', { name: 'Update UPI' }).click();
  await expect(page.getByText('New UPI ID must be different from current UPI ID')).toBeVisible();
  await field.fill('Isha.Rao@YBL');
  await page.getByRole('button', { name: 'Update UPI' }).click();
  await expect(page.getByText('Updated!')).toBeVisible();
  await page.getByRole('button', { name: 'OK' }).click();
  await expect(isha.locator('.bid-badge')).toHaveText('PENDING');
  await expect(isha).toContainText('isha.rao@ybl');

  // Cancel the successful bid (₹14,910 or so, a retail bid).
  await kabir.getByRole('button', { name: 'Cancel Bid' }).click();
  await page.getByRole('button', { name: 'Yes, Cancel Bid' }).click();
  await expect(page.getByText('Cancelled!')).toBeVisible();
  await page.getByRole('button', { name: 'OK' }).click();
  await expect(kabir.locator('.bid-badge')).toHaveText('CANCELLED');
  await expect(kabir).toContainText('Remark: Cancelled by the User (from Web)');

  // Export both bids and read the file back.
  await page.getByRole('checkbox', { name: /Select All \(0 selected\)/ }).check();
  const downloading = page.waitForEvent('download');
  await page.getByRole('button', { name: 'Export Selected' }).click();
  const download = await downloading;
  expect(download.suggestedFilename()).toMatch(/^Bids_[A-Za-z0-9_]+_All_\d{4}-\d{2}-\d{2}\.csv$/);
  const csv = readFileSync(await download.path(), 'utf8').split('\n');
  expect(csv).toHaveLength(3);
  expect(csv[0]).toBe(
    '"Applicant Name","PAN Number","Demat Number","Exchange","Application Number","Bid Reference Number","UPI ID Used","Category","Bid Quantity","Bid Price","Bid Amount","Latest Status","Message","Description","Bid Placed","Last Updated","Cancellation Remark"',
  );
  expect(csv.find((l) => l.startsWith('"Kabir Sharma"'))).toContain('"CANCELLED"');
  expect(csv.find((l) => l.startsWith('"Isha Sharma"'))).toContain('"isha.rao@ybl"');
});

test("a PAN another user applied for shows who; a refused submit stores nothing; nobody sees another's bids", async ({ page, serviceClock }) => {
  test.setTimeout(120_000);
  const ipo = await openMainboardIpo();
  await serviceClock(offsetTo(ipo.lastDay, 8, 0));
  const otherMobile = uniqueMobile();
  const other = await apiToken(otherMobile);
  const mobile = uniqueMobile();
  const token = await apiToken(mobile);
  const taken = accountSeed(40, { nickname: 'Shared Nani' });
  const late = accountSeed(41, { nickname: 'Late Tara' });
  await seedAccounts(other, [taken, late]);
  await seedAccounts(token, [{ ...accountSeed(42, { nickname: 'Shared Nani Mine', paN_Base64: taken.paN_Base64 }) }, accountSeed(43, { nickname: 'Own Diya', paN_Base64: late.paN_Base64 })]);
  const otherAccounts = await listAccounts(other);
  const idOf = (pan: string) => String(otherAccounts.find((a) => a.pan === pan)?.id);
  const bid = (applicantId: string) => ({ applicantId, ipoId: ipo.ipoId, bidQuantity: 0, bidPrice: 0, bidAtCutOff: true, nseSubCategory: 'IND', platform: 3 });
  const lot = await (async () => {
    const answer = await fetch(stack.apiUrl('ipo/CurrentUpcomingIPO?limit=100&status=Open'));
    const body = (await answer.json()) as { data?: { ipos?: Record<string, unknown>[] }; ipos?: Record<string, unknown>[] };
    const record = (body.ipos ?? body.data?.ipos ?? []).find((r) => Number(r.ipoId) === ipo.ipoId);
    return Number(record?.lotSize);
  })();
  const placed = await apiCall(other, 'POST', 'Bids', [{ ...bid(idOf(taken.paN_Base64)), bidQuantity: lot }]);
  expect(placed.status, JSON.stringify(placed.body)).toBe(200);

  await signIn(page, mobile);
  await page.goto('/bids');
  await openIpoBids(page, ipo);
  await expect(page.getByText('No bids have been placed for this IPO under the selected user scope.')).toBeVisible();
  await page.getByRole('button', { name: 'Apply Now' }).first().click();
  await expect(page).toHaveURL(/\/apply$/);
  await page.getByLabel('Select Category *').selectOption('Retail (10000 to 2 lakh)');
  const rows = page.locator('.apply-table tbody tr');
  const shared = rows.filter({ hasText: 'Shared Nani Mine' });
  await expect(shared).toContainText('👤 Applied by Other User');
  await expect(shared).toContainText(`Mobile XXXXXX${otherMobile.slice(-4)}`);
  await expect(shared.getByRole('checkbox')).toBeDisabled();
  await page.getByRole('button', { name: 'View who applied (1) →' }).click();
  await expect(page.getByRole('dialog')).toContainText('Other User');
  await page.getByRole('button', { name: 'Close' }).click();

  // The other user takes the second PAN while this form is open: the service refuses, the reason names the account.
  await rows.filter({ hasText: 'Own Diya' }).getByRole('checkbox').check();
  expect((await apiCall(other, 'POST', 'Bids', [{ ...bid(idOf(late.paN_Base64)), bidQuantity: lot }])).status).toBe(200);
  await page.getByRole('checkbox', { name: /I confirm that I have reviewed/ }).check();
  await page.getByRole('button', { name: 'Submit' }).click();
  await page.getByRole('button', { name: 'Confirm & Submit' }).click();
  const failure = page.getByRole('dialog').filter({ hasText: 'Bid Submission Failed' });
  await expect(failure).toContainText('Own Diya');
  await expect(failure).not.toContainText('Item[');
  await expect(failure).not.toContainText('ApplicantId=');
  const mine = await apiCall(token, 'GET', 'Bids');
  expect((mine.body.data as unknown[]).length).toBe(0);

  // Scoping: this user cannot read the other user's bids.
  const foreign = await apiCall(token, 'GET', `Bids?userId=${tokenUserId(other)}`);
  expect(foreign.status).toBe(403);
});

test("an administrator looking at all users' bids reveals who placed one", async ({ page, serviceClock }) => {
  test.setTimeout(120_000);
  const ipo = await openMainboardIpo();
  await serviceClock(offsetTo(ipo.lastDay, 8, 0));
  const mobile = uniqueMobile();
  const token = await apiToken(mobile);
  await seedAccounts(token, [accountSeed(60, { nickname: 'Reveal Me' })]);
  const [account] = await listAccounts(token);
  const answer = await fetch(stack.apiUrl('ipo/CurrentUpcomingIPO?limit=100&status=Open'));
  const body = (await answer.json()) as { data?: { ipos?: Record<string, unknown>[] }; ipos?: Record<string, unknown>[] };
  const lot = Number((body.ipos ?? body.data?.ipos ?? []).find((r) => Number(r.ipoId) === ipo.ipoId)?.lotSize);
  const placed = await apiCall(token, 'POST', 'Bids', [
    { applicantId: String(account?.id), ipoId: ipo.ipoId, bidQuantity: lot, bidPrice: 0, bidAtCutOff: true, nseSubCategory: 'IND', platform: 3 },
  ]);
  expect(placed.status, JSON.stringify(placed.body)).toBe(200);

  await signIn(page, adminMobile);
  await page.evaluate(() => localStorage.setItem('adminUserFilter', '__all__'));
  await page.goto('/bids');
  await expect(page.getByText('Showing bids for:')).toBeVisible();
  await openIpoBids(page, ipo);
  const bid = card(page, String(account?.fullName));
  await bid.getByRole('button', { name: 'Reveal User' }).click();
  await expect(bid).toContainText(mobile);
  await bid.getByRole('button', { name: 'Hide user' }).click();
  await expect(bid.getByRole('button', { name: 'Reveal User' })).toBeVisible();
});
