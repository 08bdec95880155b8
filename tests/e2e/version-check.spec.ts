// The update check: a deployed version.json naming another build raises the toast; "Later" silences every
// check for the rest of the browsing session; "Update Now" loads the document anew and the address comes back clean.
import { expect, test } from './fixtures';

test('a changed version.json raises the toast; Later silences it for the session; Update Now reloads', async ({ page }) => {
  let asked = 0;
  await page.context().route(/\/version\.json(\?|$)/, async (route) => {
    asked += 1;
    await route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ version: '1' }) });
  });
  await page.goto('/dashboard');
  const toast = page.getByRole('region', { name: 'New version of Vellora is ready!' });
  await expect(toast).toContainText('UPDATE AVAILABLE');
  await expect(toast).toContainText('Get the latest features, bug fixes, and security enhancements immediately.');

  await toast.getByRole('button', { name: 'Later' }).click();
  await expect(toast).toHaveCount(0);
  expect(await page.evaluate(() => sessionStorage.getItem('updateDismissed'))).toBe('1');
  const afterLater = asked;
  // Every trigger of a check: a page change, the window gaining focus, the document becoming visible.
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await expect(page).toHaveURL(/\/settings$/);
  await page.evaluate(() => {
    window.dispatchEvent(new Event('focus'));
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.getByRole('button', { name: 'IPO Dashboard', exact: true }).click();
  await expect(page).toHaveURL(/\/dashboard$/);
  await page.reload();
  await expect(page.getByRole('button', { name: 'IPO Dashboard', exact: true })).toBeVisible();
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 300))));
  expect(asked).toBe(afterLater);
  await expect(toast).toHaveCount(0);

  // Another tab is another browsing session.
  const second = await page.context().newPage();
  await second.goto('/dashboard?tab=sme');
  const toastThere = second.getByRole('region', { name: 'New version of Vellora is ready!' });
  await expect(toastThere).toBeVisible();
  const reload = second.waitForRequest((r) => r.isNavigationRequest() && /[?&]upd=\d+/.test(r.url()));
  await toastThere.getByRole('button', { name: 'Update Now' }).click();
  const request = await reload;
  expect(new URL(request.url()).searchParams.get('tab')).toBe('sme');
  // The new document drops the cache-buster and keeps the rest of the address.
  await expect(second).toHaveURL(/\/dashboard\?tab=sme$/);
  await second.close();
});
