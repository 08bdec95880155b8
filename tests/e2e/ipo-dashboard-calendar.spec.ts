// The IPO calendar: reached by its address once signed in, a 2 s loader, then its built-in date groups per tab.
import { expect, signIn, test, uniqueMobile } from './fixtures';

test('the calendar lists its events by date on both tabs', async ({ page }) => {
  await signIn(page, uniqueMobile());
  await page.goto('/calendar');
  await expect(page.getByRole('heading', { level: 1, name: 'Calendar & Events' })).toBeVisible();
  await expect(page.getByText('Loading calendar...')).toBeVisible();
  await expect(page).toHaveTitle(/IPO Calendar/);

  const groups = page.getByRole('heading', { level: 2 });
  await expect(groups).toHaveText(['12th Aug 2025 (04)', '11th Aug 2025 (03)', '10th Aug 2025 (02)']);
  await expect(page.getByRole('tab', { name: 'IPO Calendar (09)' })).toHaveAttribute('aria-selected', 'true');
  await expect(page.getByRole('row', { name: /GreenEnergy Ltd \(NSE SME\)\s*Open/ })).toBeVisible();

  await page.getByRole('tab', { name: 'Stock Market Events (08)' }).click();
  await expect(groups).toHaveText(['12th Aug 2025 (04)', '11th Aug 2025 (04)']);
  await expect(page.getByText('Results | Quarterly')).toHaveCount(2);
  await expect(page.getByRole('button', { name: 'Next' })).toHaveCount(0);
});

test('signed out, the calendar asks for a sign-in first', async ({ page }) => {
  await page.goto('/calendar');
  await expect(page).toHaveURL(/\/login$/);
});
