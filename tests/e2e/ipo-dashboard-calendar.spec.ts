// The IPO calendar: reached by its address once signed in, a loader while the IPO lists are read, then the dates
// of the service's IPOs by day (tests of its content: ipo-catalogue.spec.ts).
import { expect, signIn, test, uniqueMobile } from './fixtures';

test('the calendar lists its events by date on both tabs', async ({ page }) => {
  await signIn(page, uniqueMobile());
  // The closed list is held back until the loader has been seen.
  let release = (): void => undefined;
  const held = new Promise<void>((resolve) => {
    release = resolve;
  });
  await page.route('**/api/ipo/ClosedIPO*', async (route) => {
    await held;
    await route.fallback();
  });
  await page.goto('/calendar');
  await expect(page.getByRole('heading', { level: 1, name: 'Calendar & Events' })).toBeVisible();
  await expect(page.getByText('Loading calendar...')).toBeVisible();
  release();
  await expect(page).toHaveTitle(/IPO Calendar/);

  await expect(page.getByRole('tab', { name: /^IPO Calendar \(\d\d+\)$/ })).toHaveAttribute('aria-selected', 'true');
  const groups = page.getByRole('heading', { level: 2 });
  await expect(groups.first()).toHaveText(/^\d{1,2}(st|nd|rd|th) [A-Z][a-z]{2} \d{4} \(\d\d+\)$/);
  await expect(page.getByRole('columnheader', { name: 'Company Name' }).first()).toBeVisible();

  await page.getByRole('tab', { name: 'Stock Market Events (00)' }).click();
  await expect(page.getByText('No stock market events to show.')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Next' })).toHaveCount(0);
});

test('signed out, the calendar asks for a sign-in first', async ({ page }) => {
  await page.goto('/calendar');
  await expect(page).toHaveURL(/\/login$/);
});
