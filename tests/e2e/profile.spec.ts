// The profile page against the local service: an e-mail verified with the code from the service's outbox, and
// leaving Vellora with a reason, after which the number signs in to the deleted-account view. The settings page
// draws its tabs for a visitor who is not signed in.
import type { Page } from '@playwright/test';
import { expect, outboxLength, signIn, test, uniqueMobile, waitForCode } from './fixtures';

async function openProfile(page: Page): Promise<void> {
  await page.getByRole('complementary', { name: 'Main navigation' }).getByRole('button', { name: 'Profile' }).click();
  await expect(page).toHaveURL(/\/profile$/);
  await expect(page.getByRole('heading', { name: 'Profile', level: 1 })).toBeVisible();
}

test('an e-mail saved on the profile is verified with the code the service sent', async ({ page }) => {
  const mobile = uniqueMobile();
  const email = `investor.${mobile}@example.in`;
  await signIn(page, mobile);
  await openProfile(page);
  await expect(page.getByRole('textbox', { name: 'Mobile Number' })).toHaveValue(mobile);

  await page.getByRole('textbox', { name: 'Full Name' }).fill('Kavya Menon');
  await page.getByRole('textbox', { name: 'Email' }).fill(email);
  const before = outboxLength();
  await page.getByRole('button', { name: 'Save' }).click();
  await expect(page.getByRole('main').getByRole('status')).toHaveText(
    'Profile saved successfully! Please use the Verify Email option to verify your email address.',
  );

  await page.getByRole('button', { name: 'Verify Email' }).click();
  const dialog = page.getByRole('dialog', { name: 'Verify Email' });
  await expect(dialog).toContainText(`Enter the 6-digit verification code sent to ${email}`);
  await dialog.getByRole('textbox', { name: 'Verification code' }).fill(await waitForCode(email, before));
  await dialog.getByRole('button', { name: 'Verify', exact: true }).click();
  await expect(dialog).toHaveCount(0);
  await expect(page.getByText('✓ Verified')).toBeVisible();
  await expect(page.getByText('Email verified successfully!')).toBeVisible();

  // The service holds it: a fresh visit shows the name and the verified address.
  await page.reload();
  await expect(page.getByRole('textbox', { name: 'Full Name' })).toHaveValue('Kavya Menon');
  await expect(page.getByText('✓ Verified')).toBeVisible();
});

test('deactivating with a reason ends the session, and signing in again shows the deleted-account view', async ({ page }) => {
  const mobile = uniqueMobile();
  await signIn(page, mobile);
  await openProfile(page);
  await page.getByRole('button', { name: 'Deactivate or Delete Account' }).click();
  const dialog = page.getByRole('dialog', { name: 'Confirm Account Removal' });
  await expect(dialog.getByRole('radio', { name: /Deactivate \(can be restored\)/ })).toBeChecked();
  await dialog.getByRole('textbox', { name: /Reason for leaving/ }).fill('Trying another app for a while');
  await dialog.getByRole('button', { name: 'Deactivate', exact: true }).click();

  await expect(page).toHaveURL(/\/login$/);
  expect(await page.evaluate(() => localStorage.getItem('authToken'))).toBeNull();
  await page.getByRole('textbox', { name: /mobile number/i }).fill(mobile);
  await page.getByRole('button', { name: 'Send OTP' }).click();
  await expect(page.getByRole('heading', { name: 'Account Deleted' })).toBeVisible();
  await expect(page.getByText('Trying another app for a while')).toBeVisible();
  await expect(page).toHaveURL(/\/login$/);
});

test('the settings page draws its tabs for a visitor', async ({ page }) => {
  await page.goto('/settings');
  await expect(page.getByRole('heading', { name: 'Popular UPI Apps (30)' })).toBeVisible();
  await page.getByRole('tab', { name: 'Help' }).click();
  await page.getByRole('button', { name: 'What is GMP?' }).click();
  await expect(page.getByText(/unofficial premium/)).toBeVisible();
  await page.getByRole('tab', { name: 'Terms and Conditions' }).click();
  await expect(page.getByRole('heading', { name: 'Grievance Officer' })).toBeVisible();
});
