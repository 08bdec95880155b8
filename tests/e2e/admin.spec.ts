// The administrator console against the local service: publishing an app version, a broadcast about an IPO that
// reaches another user's bell, and the permission text an ordinary user gets on every administrator page.
import type { Page } from '@playwright/test';
import { adminMobile, expect, signIn, test, uniqueMobile } from './fixtures';

const sidebar = (page: Page) => page.getByRole('complementary', { name: 'Main navigation' });

async function logout(page: Page): Promise<void> {
  await sidebar(page).getByRole('button', { name: 'Logout' }).click();
  await expect(page).toHaveURL(/\/login$/);
}

async function unreadCount(page: Page): Promise<number> {
  const bell = sidebar(page).getByRole('button', { name: /^Open notifications/ });
  await expect(bell).toBeVisible();
  const label = (await bell.getAttribute('aria-label')) ?? '';
  return Number(/, (\d+) unread$/.exec(label)?.[1] ?? 0);
}

test('the administrator publishes an iOS version and sees it listed', async ({ page }) => {
  const version = `2.${String(Date.now() % 1000)}.${String(Math.floor(Math.random() * 90) + 10)}`;
  await signIn(page, adminMobile);
  await sidebar(page).getByRole('button', { name: 'IPO Management' }).click();
  await sidebar(page).getByRole('button', { name: 'App Version' }).click();
  await expect(page).toHaveURL(/\/admin\/app-version$/);

  const ios = page.getByRole('region', { name: 'iOS' });
  await expect(ios).toContainText('Live version: v');
  await ios.getByRole('textbox', { name: /New Version/ }).fill(` ${version} `);
  await ios.getByRole('textbox', { name: 'Release Notes' }).fill('Faster allotment checks');
  await ios.getByRole('button', { name: 'Save' }).click();
  await expect(ios.getByRole('status')).toHaveText('Version updated successfully.');
  await expect(ios).toContainText(`Live version: v${version}`);

  await page.reload();
  await expect(page.getByRole('region', { name: 'iOS' })).toContainText(`Live version: v${version}`);
  await expect(page.getByRole('region', { name: 'iOS' }).getByRole('textbox', { name: 'Release Notes' })).toHaveValue(
    'Faster allotment checks',
  );
});

test('a broadcast about an IPO raises another user’s unread count and shows in their list', async ({ page }) => {
  test.setTimeout(60_000);
  const user = uniqueMobile();
  const title = `Allotment out ${String(Date.now())}`;
  await signIn(page, user);
  const before = await unreadCount(page);
  await logout(page);

  await signIn(page, adminMobile);
  await sidebar(page).getByRole('button', { name: 'IPO Management' }).click();
  await sidebar(page).getByRole('button', { name: 'Notifications', exact: true }).click();
  await expect(page).toHaveURL(/\/admin\/notifications\/send$/);
  await page.getByRole('radio', { name: 'Yes' }).check();
  const ipo = page.getByRole('combobox', { name: 'Select IPO' });
  await expect(ipo.locator('option')).not.toHaveCount(1);
  const firstIpo = await ipo.locator('option').nth(1).getAttribute('value');
  await ipo.selectOption(firstIpo ?? '');
  await page.getByRole('textbox', { name: /Title/ }).fill(title);
  await page.getByRole('textbox', { name: 'Message (optional)' }).fill('Check your allotment on Vellora.');
  await page.getByRole('button', { name: 'Dry Run' }).click();
  await expect(page.getByRole('main').getByRole('status')).toContainText(/Dry run complete: nothing was sent\. It would reach \d+ users?\./);
  await page.getByRole('button', { name: 'Send Notification' }).click();
  await expect(page.getByRole('main').getByRole('status')).toHaveText('Notification sent successfully.');
  await expect(page.getByRole('textbox', { name: /Title/ })).toHaveValue('');
  await logout(page);

  await signIn(page, user);
  await expect.poll(() => unreadCount(page)).toBe(before + 1);
  await sidebar(page).getByRole('button', { name: /^Open notifications/ }).click();
  const list = page.getByRole('dialog', { name: 'Notifications' });
  const item = list.getByRole('button', { name: `Unread: ${title}` });
  await expect(item).toContainText('Check your allotment on Vellora.');
  await expect(item).toContainText('IPO');
  await item.click();
  await expect(list.getByRole('button', { name: title, exact: true })).toBeVisible();
  await list.getByRole('button', { name: 'Close notifications' }).click();
  await expect.poll(() => unreadCount(page)).toBe(before);
});

test('an ordinary user sees the permission text on every administrator page', async ({ page }) => {
  await signIn(page, uniqueMobile());
  for (const path of ['/admin/app-version', '/admin/users', '/admin/notifications/send']) {
    await page.goto(path);
    await expect(page.getByText('You do not have permission to access this page.')).toBeVisible();
    await expect(page.getByRole('main').getByRole('button', { name: 'Back' })).toBeVisible();
    await expect(page.getByRole('main').getByRole('heading')).toHaveCount(0);
  }
  await page.getByRole('main').getByRole('button', { name: 'Back' }).click();
  await expect(page).toHaveURL(/\/dashboard$/);
});
