// First visit: the sidebar's ambience counts the visit, the site tour opens on the dashboard, Escape ends it for
// good, and Settings replays it.
import { expect, test } from './fixtures';

test.use({ tourDone: false });

test('fresh storage starts the tour on the dashboard; Escape ends it and a reload does not start it again', async ({ page }) => {
  await page.goto('/dashboard');
  const tour = page.getByRole('dialog', { name: 'Welcome to Vellora 👋' });
  await expect(tour).toContainText('1 of 10');
  // The first visit of the first session counts 1: the aurora motif.
  const ambience = page.locator('.v-ambient');
  await expect(ambience).toHaveAttribute('data-motif', 'aurora');
  expect(await page.evaluate(() => localStorage.getItem('vellora_ambient_visit_seed'))).toBe('1');

  await page.keyboard.press('ArrowRight');
  const step = page.getByRole('dialog', { name: 'IPO Dashboard' });
  await expect(step).toContainText('2 of 10');
  await page.getByTestId('site-tour').getByRole('button', { name: 'Next', exact: true }).click();
  await expect(page.getByRole('dialog', { name: 'Open, Upcoming, Closed' })).toContainText('3 of 10');

  await page.keyboard.press('Escape');
  await expect(page.getByTestId('site-tour')).toHaveCount(0);
  expect(await page.evaluate(() => localStorage.getItem('siteTourCompleted'))).toBe('1');

  await page.reload();
  await expect(page.getByRole('button', { name: 'IPO Dashboard', exact: true })).toBeVisible();
  // Past the tour's 600 ms start delay, nothing has opened.
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 1200)));
  await expect(page.getByTestId('site-tour')).toHaveCount(0);
  // Same browsing session: the visit is not counted twice.
  expect(await page.evaluate(() => localStorage.getItem('vellora_ambient_visit_seed'))).toBe('1');
});

test('Settings replays the tour on the dashboard, and Finish ends it', async ({ page }) => {
  await page.goto('/settings');
  await page.evaluate(() => localStorage.setItem('siteTourCompleted', '1'));
  await page.getByRole('tab', { name: 'Site Tour' }).click();
  await page.getByRole('button', { name: 'Start Tour' }).click();
  await expect(page).toHaveURL(/\/dashboard$/);
  await expect(page.getByRole('dialog', { name: 'Welcome to Vellora 👋' })).toBeVisible();
  for (let i = 0; i < 9; i++) await page.getByTestId('site-tour').getByRole('button', { name: 'Next', exact: true }).click();
  const last = page.getByRole('dialog', { name: 'You’re all set!' });
  await expect(last).toContainText('10 of 10');
  await last.getByRole('button', { name: 'Finish' }).click();
  await expect(page.getByTestId('site-tour')).toHaveCount(0);
});
