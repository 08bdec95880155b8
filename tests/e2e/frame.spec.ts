// The frame around the pages: the login prompt, the end of a session, history and the narrow layout.
import { expect, signIn, test, uniqueMobile } from './fixtures';

test('the login prompt: Cancel stays, Continue leads through the sign-in to the page asked for', async ({ page }) => {
  await page.goto('/dashboard');
  await page.getByRole('button', { name: 'Accounts' }).click();
  const prompt = page.getByRole('dialog', { name: 'Authentication Required' });
  await expect(prompt).toContainText('Please sign in to access your Accounts, Bids, and Allotment details.');
  await prompt.getByRole('button', { name: 'Cancel' }).click();
  await expect(prompt).toHaveCount(0);
  await expect(page).toHaveURL(/\/dashboard$/);

  await page.getByRole('button', { name: 'Accounts' }).click();
  await page.getByRole('button', { name: 'Continue to Login' }).click();
  await expect(page).toHaveURL(/\/login$/);
  await signIn(page, uniqueMobile());
  await expect(page).toHaveURL(/\/accounts$/);
  await expect(page.getByRole('button', { name: 'Accounts' })).toHaveAttribute('aria-current', 'page');
});

test('401 answers while signed in end the session once: notice, login page, filters gone, preferences kept', async ({
  page,
}) => {
  // Sign-in, the bids page's reads and the refused answers: more than the default budget on a busy machine.
  test.setTimeout(60_000);
  await page.goto('/login');
  await signIn(page, uniqueMobile());
  await page.evaluate(() => {
    localStorage.setItem('adminUserFilter', '__all__');
    localStorage.setItem('confidentialModePrefs', '{"enabled":true}');
    localStorage.setItem('siteTourCompleted', 'true');
  });
  await page.getByRole('button', { name: 'IPO Bids' }).click();
  await expect(page).toHaveURL(/\/bids$/);
  // The bids page has finished its own reads (the chosen IPO's bids and the closed IPOs) before the 401s start.
  await expect(page.getByText('No bids have been placed for this IPO under the selected user scope.')).toBeVisible();
  await page.getByRole('tab', { name: 'Closed' }).click();
  await expect(page.getByText('Loading closed IPOs...')).toHaveCount(0);
  // Every service answer is now a 401, as after the service revoked the session; the dashboard reads several.
  let refused = 0;
  await page.route(/\/api\//, async (route) => {
    refused += 1;
    await route.fulfill({
      status: 401,
      contentType: 'application/json',
      headers: { 'Access-Control-Allow-Origin': new URL(page.url()).origin },
      body: JSON.stringify({ success: false, message: 'Invalid session token' }),
    });
  });
  await page.getByRole('button', { name: 'IPO Dashboard' }).click();

  const notice = page.getByRole('dialog', { name: 'Session Expired' });
  await expect(notice).toContainText('Your session has expired. Please log in again to continue.');
  await expect(notice).toHaveCount(1);
  expect(refused).toBeGreaterThanOrEqual(1);
  await expect(page).toHaveURL(/\/login$/);
  const stored = await page.evaluate(() => ({
    token: localStorage.getItem('authToken'),
    filter: localStorage.getItem('adminUserFilter'),
    confidential: localStorage.getItem('confidentialModePrefs'),
    tour: localStorage.getItem('siteTourCompleted'),
  }));
  expect(stored).toEqual({ token: null, filter: null, confidential: '{"enabled":true}', tour: 'true' });
  await notice.getByRole('button', { name: 'Cancel' }).click();
  await expect(notice).toHaveCount(0);
});

test('history steps follow the pages; an address of the admin group steps back to the dashboard', async ({ page }) => {
  await page.goto('/login');
  await signIn(page, uniqueMobile());
  await page.getByRole('button', { name: 'IPO Bids' }).click();
  await expect(page).toHaveURL(/\/bids$/);
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await expect(page).toHaveURL(/\/settings$/);

  await page.goBack();
  await expect(page).toHaveURL(/\/bids$/);
  await expect(page.getByRole('button', { name: 'IPO Bids' })).toHaveAttribute('aria-current', 'page');

  await page.evaluate(() => {
    history.pushState(null, '', '/admin/app-version');
    history.pushState(null, '', '/bids');
    history.back();
  });
  await expect(page).toHaveURL(/\/dashboard$/);
  await expect(page.getByRole('button', { name: 'IPO Dashboard' })).toHaveAttribute('aria-current', 'page');
});

test('narrow windows get the mobile header and an off-canvas sidebar', async ({ page }) => {
  await page.setViewportSize({ width: 390, height: 800 });
  await page.goto('/dashboard');
  const sidebar = page.getByRole('complementary', { name: 'Main navigation' });
  await expect(sidebar).not.toBeInViewport();
  await page.getByRole('button', { name: 'Open navigation menu' }).click();
  await expect(sidebar).toBeInViewport();
  await sidebar.getByRole('button', { name: 'Settings', exact: true }).click();
  await expect(page).toHaveURL(/\/settings$/);
  await expect(sidebar).not.toBeInViewport();
});

test('reloads follow the address rules', async ({ page }) => {
  await page.goto('/login');
  await signIn(page, uniqueMobile());
  const cases: [address: string, shown: RegExp, highlighted: string][] = [
    ['/accounts/edit/42', /\/accounts$/, 'Accounts'],
    ['/bids/view/7', /\/bids$/, 'IPO Bids'],
    // An address no rule knows reopens the page shown last.
    ['/no/such/page', /\/bids$/, 'IPO Bids'],
    ['/details/NOSUCHIPO', /\/details\/NOSUCHIPO$/, 'IPO Dashboard'],
  ];
  for (const [address, shown, highlighted] of cases) {
    await page.goto(address);
    await expect(page, address).toHaveURL(shown);
    await expect(page.getByRole('button', { name: highlighted }), address).toHaveAttribute('aria-current', 'page');
  }
  await page.evaluate(() => localStorage.removeItem('mobileNumber'));
  await page.goto('/otp');
  await expect(page).toHaveURL(/\/login$/);
});
