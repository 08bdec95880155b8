// Sign-in with a one-time password against the local service: the code comes from the service's SMS outbox.
import { adminMobile, apiToken, expect, outboxLength, signIn, stack, test, uniqueMobile, waitForCode } from './fixtures';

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

test('a number pasted with +91 or 0 keeps its ten digits; Enter with fewer shows the check', async ({ page }) => {
  await page.goto('/login');
  const field = page.getByRole('textbox', { name: 'Mobile Number' });
  await field.press('Enter');
  await expect(page.getByRole('alert')).toHaveText('Mobile number is required');
  await field.pressSequentially('98765');
  await expect(page.getByRole('alert')).toHaveCount(0);
  await field.press('Enter');
  await expect(page.getByRole('alert')).toHaveText('Mobile number must be exactly 10 digits');
  await expect(page).toHaveURL(/\/login$/);

  for (const pasted of ['+91 98765 43210', '098765 43210', '+91-98765-43210 ']) {
    await field.fill('');
    await field.focus();
    // One insertion of the whole text, as a paste makes it.
    await page.keyboard.insertText(pasted);
    await expect(field, pasted).toHaveValue('9876543210');
  }
  await expect(page.getByRole('button', { name: 'Send OTP' })).toBeEnabled();
});

test('the headings draw their emoji in colour', async ({ page }) => {
  await page.goto('/login');
  await expect(page.getByText('👋 Welcome back')).toBeVisible();
  // With no emoji font the glyph is an empty box in the text colour; a colour font gives coloured pixels.
  const coloured = await page.evaluate(async () => {
    await document.fonts.ready;
    const canvas = document.createElement('canvas');
    canvas.width = 64;
    canvas.height = 64;
    const context = canvas.getContext('2d');
    if (!context) return 0;
    context.font = `48px ${getComputedStyle(document.body).fontFamily}`;
    context.textBaseline = 'top';
    context.fillText('👋', 4, 4);
    const { data } = context.getImageData(0, 0, 64, 64);
    let count = 0;
    for (let i = 0; i < data.length; i += 4) {
      const [r = 0, g = 0, b = 0, a = 0] = [data[i], data[i + 1], data[i + 2], data[i + 3]];
      if (a > 128 && Math.max(r, g, b) - Math.min(r, g, b) > 60) count += 1;
    }
    return count;
  });
  expect(coloured, 'coloured pixels of 👋 (is fonts-noto-color-emoji installed?)').toBeGreaterThan(50);
});

function expiredCopy(token: string): string {
  // The portal reads the claims and leaves the signature to the service, so an edited payload stands for a
  // token whose time ran out.
  const [head, payload, signature] = token.split('.');
  const claims = JSON.parse(Buffer.from(payload ?? '', 'base64url').toString()) as Record<string, unknown>;
  const expired = Buffer.from(JSON.stringify({ ...claims, exp: 1 })).toString('base64url');
  return `${head ?? ''}.${expired}.${signature ?? ''}`;
}

test('signing in as someone else over an expired session clears the first user data; the same user keeps it', async ({
  page,
}) => {
  const first = uniqueMobile();
  const userData = async () =>
    page.evaluate(() => ({
      filter: localStorage.getItem('adminUserFilter'),
      profile: localStorage.getItem('userProfile'),
      confidential: localStorage.getItem('confidentialModePrefs'),
    }));

  await page.goto('/login');
  await signIn(page, first);
  const token = await page.evaluate(() => localStorage.getItem('authToken') ?? '');
  const setExpired = async (expiredToken: string) =>
    page.evaluate((expired) => {
      localStorage.setItem('adminUserFilter', '__all__');
      localStorage.setItem('userProfile', '{"name":"First user"}');
      localStorage.setItem('confidentialModePrefs', '{"enabled":true}');
      localStorage.setItem('authToken', expired);
    }, expiredToken);

  // The same person again: the filter and profile are still theirs.
  await setExpired(expiredCopy(token));
  await page.goto('/accounts');
  await expect(page).toHaveURL(/\/login$/);
  await signIn(page, first);
  expect(await userData()).toEqual({ filter: '__all__', profile: '{"name":"First user"}', confidential: '{"enabled":true}' });

  // Someone else on the same machine: nothing of the first user's stays.
  const again = await page.evaluate(() => localStorage.getItem('authToken') ?? '');
  await setExpired(expiredCopy(again));
  await page.goto('/accounts');
  await expect(page).toHaveURL(/\/login$/);
  await signIn(page, uniqueMobile());
  expect(await userData()).toEqual({ filter: null, profile: null, confidential: '{"enabled":true}' });
});

test('a signed-in user who has a code sent to an administrator number does not get the administrator pages', async ({
  page,
}) => {
  await page.goto('/login');
  await signIn(page, uniqueMobile());
  await expect(page.getByRole('button', { name: 'Logout' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'IPO Management' })).toHaveCount(0);

  await page.goto('/login');
  await page.getByRole('textbox', { name: 'Mobile Number' }).fill(adminMobile);
  await page.getByRole('button', { name: 'Send OTP' }).click();
  await expect(page).toHaveURL(/\/otp$/);
  await page.goto('/dashboard');
  await expect(page.getByRole('button', { name: 'Logout' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'IPO Management' })).toHaveCount(0);
});
