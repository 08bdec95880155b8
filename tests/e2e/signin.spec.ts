// Sign-in with a one-time password against the local service: the code comes from the service's SMS outbox.
import { apiToken, expect, outboxLength, signIn, stack, test, uniqueMobile, waitForCode } from './fixtures';

function tokenPieces(token: string): string[] {
  return [token, ...token.split('.')].filter((piece) => piece.length >= 8);
}

test('a protected address asks for the sign-in and opens after it, highlighted, across a reload', async ({
  page,
  consoleLines,
}) => {
  await page.goto('/accounts');
  await expect(page).toHaveURL(/\/login$/);
  await expect(page.getByRole('heading', { name: 'Sign in to Vellora' })).toBeVisible();
  await expect(page).toHaveTitle('Login - Vellora');
  expect(await page.evaluate(() => localStorage.getItem('redirectAfterLogin'))).toBe('accounts');

  await signIn(page, uniqueMobile());
  await expect(page).toHaveURL(/\/accounts$/);
  await expect(page.getByRole('button', { name: 'Accounts' })).toHaveAttribute('aria-current', 'page');
  await expect(page).toHaveTitle('Accounts - Vellora');
  const stored = await page.evaluate(() => ({
    auth: localStorage.getItem('auth'),
    currentPage: localStorage.getItem('currentPage'),
    redirect: localStorage.getItem('redirectAfterLogin'),
    token: localStorage.getItem('authToken') ?? '',
  }));
  expect(stored).toMatchObject({ auth: '1', currentPage: 'accounts', redirect: null });

  await page.reload();
  await expect(page).toHaveURL(/\/accounts$/);
  await expect(page.getByRole('button', { name: 'Accounts' })).toHaveAttribute('aria-current', 'page');
  await expect(page.getByRole('button', { name: 'Logout' })).toBeVisible();

  expect(consoleLines).toContain('log: Vellora App loaded - Ready!');
  expect(stored.token).not.toBe('');
  for (const piece of tokenPieces(stored.token)) {
    expect(consoleLines.filter((line) => line.includes(piece))).toEqual([]);
  }
});

test('a wrong code is refused; after 30 s a new code can be sent and signs in', async ({ page }) => {
  await page.clock.install();
  const mobile = uniqueMobile();
  await page.goto('/login');
  const before = outboxLength();
  await page.getByRole('textbox', { name: 'Mobile Number' }).fill(mobile);
  await page.getByRole('button', { name: 'Send OTP' }).click();
  await expect(page).toHaveURL(/\/otp$/);
  const first = await waitForCode(mobile, before);
  const wrong = first === '000000' ? '111111' : '000000';

  await page.getByRole('textbox', { name: 'Digit 1 of 6' }).click();
  await page.keyboard.type(wrong);
  await page.getByRole('button', { name: 'Verify & Continue' }).click();
  await expect(page.getByText('Invalid OTP. Please try again.')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Resend OTP' })).toHaveCount(0);

  await page.clock.fastForward(30_000);
  const beforeResend = outboxLength();
  await page.getByRole('button', { name: 'Resend OTP' }).click();
  await expect(page.getByText('A new code is on its way.')).toBeVisible();
  await expect(page.getByText('Resend OTP in 0:30')).toBeVisible();
  const second = await waitForCode(mobile, beforeResend);

  await page.keyboard.type(second);
  await page.getByRole('button', { name: 'Verify & Continue' }).click();
  await expect(page).toHaveURL(/\/dashboard$/);
  await expect(page.getByRole('button', { name: 'IPO Dashboard' })).toHaveAttribute('aria-current', 'page');
});

test('a removed account gets the deleted-account view instead of a code', async ({ page }) => {
  const mobile = uniqueMobile();
  const token = await apiToken(mobile);
  const claims = JSON.parse(Buffer.from(token.split('.')[1] ?? '', 'base64url').toString()) as { sub: string | number };
  const removed = await fetch(stack.apiUrl(`Users/${String(claims.sub)}`), {
    method: 'DELETE',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: JSON.stringify({ permanent: false, deleteReason: 'Testing the removal' }),
  });
  expect(removed.ok).toBe(true);

  await page.goto('/login');
  await page.getByRole('textbox', { name: 'Mobile Number' }).fill(mobile);
  await page.getByRole('button', { name: 'Send OTP' }).click();
  await expect(page.getByRole('heading', { name: 'Account Deleted' })).toBeVisible();
  await expect(page.getByText('Testing the removal')).toBeVisible();
  await expect(page.getByText(/^\d{1,2} [A-Z][a-z]{2} \d{4}, \d{2}:\d{2} [ap]m$/)).toBeVisible();
  await expect(page).toHaveURL(/\/login$/);
  expect(await page.evaluate(() => localStorage.getItem('authToken'))).toBeNull();

  await page.getByRole('button', { name: 'Use a different mobile number' }).click();
  await expect(page.getByRole('textbox', { name: 'Mobile Number' })).toHaveValue('');
});
