// An administrator works on another user's accounts: filters the list by that user and adds an account for them.
import { accountSeed, adminMobile, apiToken, createAccount, expect, listAccounts, signIn, test, uniqueMobile } from './fixtures';

test('an administrator filters by another user and adds an account for them', async ({ page }) => {
  const userMobile = uniqueMobile();
  const userToken = await apiToken(userMobile);
  await createAccount(userToken, accountSeed(11, { nickname: 'Their First' }));

  await signIn(page, adminMobile);
  await page.evaluate(() => localStorage.removeItem('adminUserFilter'));
  await page.goto('/accounts');
  await expect(page.getByText('Manage applicants under your administrative scope')).toBeVisible();
  await expect(page.getByText('Showing accounts for:')).toContainText('My Accounts');

  await page.getByRole('button', { name: 'Filter by User' }).click();
  const filter = page.getByRole('dialog', { name: 'Filter by User' });
  await filter.getByRole('textbox', { name: 'Search by mobile or name' }).fill(userMobile);
  await filter.getByText(userMobile).click();
  await expect(page.getByText('Showing accounts for:')).toContainText(userMobile);
  await expect(page.locator('tbody tr')).toHaveCount(1);
  await expect(page.locator('tbody tr')).toContainText('Their First');

  await page.getByRole('button', { name: 'Add Account' }).first().click();
  await expect(page.getByText('Adding account for:')).toContainText(userMobile);
  await page.getByLabel('Nickname (Optional)').fill('Added By Admin');
  await page.getByLabel('Applicant Name').fill('Lata Nair');
  await page.getByLabel('PAN Number').fill('ABCPN5678L');
  await page.getByLabel('UPI Id').fill('lata.nair@oksbi');
  await page.getByLabel('Client ID / Beneficiary Number').fill('1203320012345678');
  await expect(page.getByTestId('broker-badge')).toContainText('Angel One');
  await page.getByRole('button', { name: 'Add Account', exact: true }).click();
  await expect(page.getByText('Account added successfully!')).toBeVisible();
  await expect(page).toHaveURL(/\/accounts$/);
  await expect(page.locator('tbody tr')).toHaveCount(2);

  const theirs = await listAccounts(userToken);
  expect(theirs.map((a) => a.nickname).sort()).toEqual(['Added By Admin', 'Their First']);
  const added = theirs.find((a) => a.nickname === 'Added By Admin');
  // The first account of a PAN is its owner's default.
  expect(added).toMatchObject({ fullName: 'Lata Nair', pan: 'ABCPN5678L', upi: 'lata.nair@oksbi', isDefault: true });
});
