// The accounts page against the local service: paging, tags and search; adding and editing an NSDL account with
// an IFSC lookup and its broker badge; a duplicate refused; bulk UPI change and bulk delete; owner scoping.
import type { Page } from '@playwright/test';
import { accountSeed, apiCall, apiToken, createAccount, expect, listAccounts, seedAccounts, signIn, test, tokenUserId, uniqueMobile } from './fixtures';

/** A fresh user with a session in the page and a token for the API. */
async function freshUser(page: Page): Promise<{ mobile: string; token: string }> {
  const mobile = uniqueMobile();
  const token = await apiToken(mobile);
  await signIn(page, mobile);
  return { mobile, token };
}

async function openAccounts(page: Page): Promise<void> {
  await page.getByRole('complementary', { name: 'Main navigation' }).getByRole('button', { name: 'Accounts' }).click();
  await expect(page).toHaveURL(/\/accounts$/);
}

function row(page: Page, text: string) {
  return page.locator('tbody tr').filter({ hasText: text });
}

test('the list pages 25 at a time, filters by tag and searches', async ({ page }) => {
  const mobile = uniqueMobile();
  const token = await apiToken(mobile);
  await createAccount(token, accountSeed(1, { nickname: 'Dad Zerodha' }), { tags: 'Family,MySelf' });
  await createAccount(token, accountSeed(2, { nickname: 'Mom Zerodha' }), { tags: 'family' });
  await createAccount(token, accountSeed(3, { nickname: 'Office Desk' }), { tags: 'Office' });
  await seedAccounts(token, Array.from({ length: 27 }, (_, i) => accountSeed(100 + i)));
  await signIn(page, mobile);
  await openAccounts(page);

  await expect(page.getByRole('tab', { name: 'All Accounts (25/30)' })).toBeVisible();
  await expect(page.locator('tbody tr')).toHaveCount(25);
  await page.locator('tbody tr').last().scrollIntoViewIfNeeded();
  await expect(page.getByText('All 30 accounts loaded.')).toBeVisible();
  await expect(page.getByRole('tab', { name: 'All Accounts (30)' })).toBeVisible();
  await expect(page.locator('tbody tr')).toHaveCount(30);

  const tags = page.getByRole('group', { name: 'Tags' });
  // "Family" and "family" are one tag, shown in the spelling of the account listed first.
  await expect(tags.getByRole('button')).toHaveText(['All Tags', /^family$/i, 'MySelf', 'Office']);
  await tags.getByRole('button', { name: /^family$/i }).click();
  await expect(page.locator('tbody tr')).toHaveCount(2);
  await tags.getByRole('button', { name: 'All Tags' }).click();

  await page.getByRole('searchbox', { name: 'Search accounts' }).fill('aarav.110@');
  await expect(page.locator('tbody tr')).toHaveCount(1);
  await page.getByRole('searchbox', { name: 'Search accounts' }).fill('no such account');
  await expect(page.getByText('No accounts found')).toBeVisible();
  await expect(page.getByText('Try adjusting your search query or depository filter.')).toBeVisible();
});

test('an NSDL account added with an IFSC lookup keeps its depository, DP ID and broker through an edit; a duplicate is refused', async ({ page }) => {
  const { token } = await freshUser(page);
  await openAccounts(page);
  await expect(page.getByText('No accounts found')).toBeVisible();
  await page.getByRole('button', { name: 'Add Account' }).first().click();
  await expect(page).toHaveURL(/\/accounts\/add$/);

  await page.getByRole('tab', { name: 'NSDL' }).click();
  await page.getByLabel('Nickname (Optional)').fill("Dad's ICICI");
  await page.getByLabel('Applicant Name').fill('Ravi  Kumar2');
  await expect(page.getByLabel('Applicant Name')).toHaveValue('Ravi Kumar');
  await page.getByLabel('PAN Number').fill('abcpk1234q');
  await expect(page.getByLabel('PAN Number')).toHaveValue('ABCPK1234Q');
  await page.getByLabel('UPI Id').fill('Ravi.K@OKICICI');
  await page.getByLabel('DP ID').fill('301348');
  await expect(page.getByLabel('DP ID')).toHaveValue('IN301348');
  await expect(page.getByTestId('broker-badge')).toContainText('ICICI Bank');
  await expect(page.getByTestId('upi-badge')).toContainText('Google Pay');
  await page.getByLabel('Client ID / Beneficiary Number').fill('1234567890');
  await expect(page.getByLabel('Client ID / Beneficiary Number')).toHaveValue('12345678');

  await page.getByRole('radio', { name: 'Yes' }).check();
  await page.getByLabel('Bank Account Number').fill('00123456789');
  await page.getByLabel('Bank IFSC').fill('hdfc0000408');
  await expect(page.getByLabel('Bank Name')).toHaveValue('HDFC Bank');
  await expect(page.getByText('VASAI WEST - THANE')).toBeVisible();

  await page.getByRole('button', { name: 'Add Account', exact: true }).click();
  await expect(page.getByText('Account added successfully!')).toBeVisible();
  await expect(page).toHaveURL(/\/accounts$/);
  const added = row(page, 'Dad’s ICICI');
  await expect(added.getByTestId('broker-badge')).toContainText('ICICI Bank');
  await expect(added).toContainText('IN30134812345678');

  const [stored] = await listAccounts(token);
  expect(stored).toMatchObject({ depositoryType: 'NSDL', dpId: 'IN301348', clientId: '12345678', upi: 'ravi.k@okicici', bankIFSC: 'HDFC0000408' });

  await added.getByRole('button', { name: 'Edit' }).click();
  await expect(page).toHaveURL(new RegExp(`/accounts/edit/${String(stored?.id)}$`));
  await expect(page.getByRole('tab', { name: 'NSDL' })).toHaveAttribute('aria-selected', 'true');
  await expect(page.getByLabel('DP ID')).toHaveValue('IN301348');
  await expect(page.getByLabel('Bank Name')).toHaveValue('HDFC Bank');
  await page.getByLabel('Nickname (Optional)').fill('Dad ICICI');
  await page.getByRole('button', { name: 'Save Changes' }).click();
  await expect(page.getByText('Account updated successfully!')).toBeVisible();
  await expect(page).toHaveURL(/\/accounts$/);
  const edited = row(page, 'Dad ICICI');
  await expect(edited.getByTestId('broker-badge')).toContainText('ICICI Bank');
  await expect(edited).toContainText('NSDL');
  const [after] = await listAccounts(token);
  expect(after).toMatchObject({ depositoryType: 'NSDL', dpId: 'IN301348', clientId: '12345678', nickname: 'Dad ICICI' });

  // The same demat account again, under another name and PAN: refused before anything is stored.
  await page.getByRole('button', { name: 'Add Account' }).first().click();
  await page.getByRole('tab', { name: 'NSDL' }).click();
  await page.getByLabel('Applicant Name').fill('Someone Else');
  await page.getByLabel('PAN Number').fill('ZZZPK1234Q');
  await page.getByLabel('UPI Id').fill('someone@ybl');
  await page.getByLabel('DP ID').fill('IN301348');
  await page.getByLabel('Client ID / Beneficiary Number').fill('12345678');
  await page.getByRole('button', { name: 'Add Account', exact: true }).click();
  await expect(page.getByRole('alert').filter({ hasText: 'Data already exists.' })).toBeVisible();
  expect(await listAccounts(token)).toHaveLength(1);
});

test('the form checks every field before anything is sent', async ({ page }) => {
  const { token } = await freshUser(page);
  // An address below /accounts opens the list (the add page takes its arguments from the list), so go through it.
  await openAccounts(page);
  await page.getByRole('button', { name: 'Add Account' }).first().click();
  await page.getByRole('button', { name: 'Add Account', exact: true }).click();
  for (const text of ['Applicant name is required', 'PAN number is required', 'UPI ID is required', 'Client ID is required']) {
    await expect(page.getByText(text)).toBeVisible();
  }
  await page.getByLabel('UPI Id').fill('ravi@ok-axis');
  await page.getByLabel('Client ID / Beneficiary Number').fill('12081600');
  await expect(page.getByText('Invalid UPI ID format')).toBeVisible();
  await expect(page.getByText('Client ID must be exactly 16 digits for CDSL accounts')).toBeVisible();
  await page.getByLabel('UPI Id').fill('ravi@kotak811');
  await expect(page.getByText('Invalid UPI ID format')).toBeHidden();
  expect(await listAccounts(token)).toHaveLength(0);
});

test('bulk UPI change for two accounts offers recent UPI IDs', async ({ page }) => {
  const mobile = uniqueMobile();
  const token = await apiToken(mobile);
  await seedAccounts(token, [
    accountSeed(1, { nickname: 'First', upI_Base64: 'first.one@ybl' }),
    accountSeed(2, { nickname: 'Second', upI_Base64: 'second.two@ybl' }),
    accountSeed(3, { nickname: 'Third', upI_Base64: 'shared.family@okhdfcbank' }),
  ]);
  await signIn(page, mobile);
  await openAccounts(page);

  await page.getByRole('button', { name: 'Change UPI in Bulk' }).click();
  await page.getByRole('checkbox', { name: 'Select First' }).check();
  await page.getByRole('checkbox', { name: 'Select Second' }).check();
  await expect(page.getByText('Bulk Selection: 2 accounts selected')).toBeVisible();
  await page.getByRole('button', { name: 'Bulk Edit UPI' }).click();

  const dialog = page.getByRole('dialog', { name: 'Bulk Update UPI ID' });
  await expect(dialog).toContainText('You are updating the UPI ID for 2 selected accounts.');
  await dialog.getByLabel('New UPI ID').fill('shared');
  await dialog.getByRole('option', { name: 'shared.family@okhdfcbank' }).click();
  await expect(dialog.getByLabel('New UPI ID')).toHaveValue('shared.family@okhdfcbank');
  await dialog.getByRole('button', { name: 'Update 2 Accounts' }).click();
  await expect(page.getByText('Successfully updated UPI ID for 2 accounts')).toBeVisible();

  const byNick = Object.fromEntries((await listAccounts(token)).map((a) => [String(a.nickname), a.upi]));
  expect(byNick).toEqual({ First: 'shared.family@okhdfcbank', Second: 'shared.family@okhdfcbank', Third: 'shared.family@okhdfcbank' });
});

test('bulk delete of three accounts, one gone meanwhile, completes with warnings naming it', async ({ page }) => {
  const mobile = uniqueMobile();
  const token = await apiToken(mobile);
  await seedAccounts(token, ['Alpha', 'Beta', 'Gamma', 'Delta'].map((nickname, i) => accountSeed(i + 1, { nickname })));
  await signIn(page, mobile);
  await openAccounts(page);

  await page.getByRole('button', { name: 'Delete in Bulk' }).click();
  for (const name of ['Alpha', 'Beta', 'Gamma']) await page.getByRole('checkbox', { name: `Select ${name}` }).check();
  // Beta disappears behind the page's back (another device, another tab).
  const beta = (await listAccounts(token)).find((a) => a.nickname === 'Beta');
  expect((await apiCall(token, 'DELETE', `Applicants/${String(beta?.id)}`)).status).toBeLessThan(300);

  await page.getByRole('button', { name: 'Delete Selected' }).click();
  await page.getByRole('button', { name: 'Yes, Delete 3 Accounts' }).click();
  const result = page.getByRole('dialog', { name: 'Completed with warnings' });
  await expect(result).toContainText('Successfully deleted 2 accounts.');
  await expect(result).toContainText('Failed to delete 1 accounts.');
  await expect(result).toContainText('Failed accounts: Beta');
  await result.getByRole('button', { name: 'OK' }).click();
  await expect(page.locator('tbody tr')).toHaveCount(1);
  expect((await listAccounts(token)).map((a) => a.nickname)).toEqual(['Delta']);
});

test('an ordinary user cannot read or change another user’s accounts (API)', async () => {
  const owner = await apiToken(uniqueMobile());
  const other = await apiToken(uniqueMobile());
  const [created] = [await createAccount(owner, accountSeed(7))];
  const ownerId = tokenUserId(owner);

  expect((await apiCall(other, 'GET', `Applicants?page=1&pageSize=25&ownerUserId=${ownerId}`)).status).toBe(403);
  expect((await apiCall(other, 'GET', `Applicants/${String(created?.id)}`)).status).toBe(404);
  expect((await apiCall(other, 'DELETE', `Applicants/${String(created?.id)}`)).status).toBe(404);
  const bulk = await apiCall(other, 'PUT', 'Applicants/bulk/upi', { upI_Base64: 'taken@ybl', applicantIds: [String(created?.id)] });
  expect(bulk.status).toBeGreaterThanOrEqual(400);
  expect(await listAccounts(owner)).toEqual([expect.objectContaining({ upi: accountSeed(7).upI_Base64 })]);
});
