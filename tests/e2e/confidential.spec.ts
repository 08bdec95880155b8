// Confidential mode from the sidebar: the switch, its note, the settings panel, and preferences that outlive
// reloads and the end of a session.
import { expect, signIn, test, uniqueMobile } from './fixtures';

const onNote = 'Confidential Mode enabled — PAN, UPI, Demat and Name are now masked across the app, including exported files.';

test('the sidebar switch and panel set confidential mode, and the choice survives a reload and a logout', async ({ page }) => {
  await page.goto('/dashboard');
  const sidebar = page.getByRole('complementary', { name: 'Main navigation' });

  await sidebar.getByRole('switch', { name: 'Turn Confidential Mode on' }).click();
  await expect(sidebar.getByRole('status')).toHaveText(onNote);
  await expect(sidebar.getByRole('switch', { name: 'Turn Confidential Mode off' })).toHaveAttribute('aria-checked', 'true');

  await sidebar.getByRole('button', { name: 'Confidential Mode settings' }).click();
  await sidebar.getByRole('checkbox', { name: 'PAN' }).uncheck();
  await sidebar.getByRole('combobox').selectOption('15');

  await page.reload();
  await expect(sidebar.getByRole('switch', { name: 'Turn Confidential Mode off' })).toBeVisible();
  await sidebar.getByRole('button', { name: 'Confidential Mode settings' }).click();
  await expect(sidebar.getByRole('checkbox', { name: 'PAN' })).not.toBeChecked();
  await expect(sidebar.getByRole('checkbox', { name: 'UPI ID' })).toBeChecked();
  await expect(sidebar.getByRole('combobox')).toHaveValue('15');

  await signIn(page, uniqueMobile());
  await sidebar.getByRole('button', { name: 'Logout' }).click();
  await expect(page).toHaveURL(/\/login$/);
  const stored = await page.evaluate(() => [localStorage.getItem('authToken'), localStorage.getItem('confidentialModePrefs')]);
  expect(stored[0]).toBeNull();
  expect(JSON.parse(stored[1] ?? '{}')).toEqual({
    enabled: true,
    fields: { name: true, pan: false, demat: true, upi: true },
    revealEnabled: true,
    autoHideSeconds: 15,
  });
});
