// Smoke test in the real desktop shell (its Chromium 102 engine and persistent web storage): the portal built
// for the test service, opened through the shell's start address setting, signs in and survives a reload.
// Playwright's element helpers need a newer engine than the shell's, so the page is driven with DOM calls and
// CDP key presses.
import type { Page } from '@playwright/test';
import { expect, outboxLength, stack, test, uniqueMobile, waitForCode } from './fixtures';
import { shellBinary, startShell } from './harness/shell';

/** Waits for the address to end with `path` (the expect helpers need a newer engine on failure). */
async function addressIs(page: Page, path: string): Promise<void> {
  try {
    await page.waitForFunction((p) => window.location.pathname === p, path, { timeout: 15_000 });
  } catch (error) {
    const seen = await page.evaluate(() => `${window.location.pathname}: ${document.body.innerText.slice(0, 400)}`);
    throw new Error(`expected ${path}, the shell shows ${seen}`, { cause: error });
  }
}

async function focus(page: Page, selector: string): Promise<void> {
  await page.waitForFunction((s) => document.querySelector(s) !== null, selector);
  await page.evaluate((s) => (document.querySelector(s) as HTMLElement).focus(), selector);
}

async function clickButton(page: Page, text: string): Promise<void> {
  await page.waitForFunction(
    (t) => [...document.querySelectorAll('button')].some((b) => b.textContent?.trim() === t && !b.disabled),
    text,
  );
  await page.evaluate(
    (t) => [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === t)?.click(),
    text,
  );
}

/** The label of the sidebar entry marked as the current page, once there is one. */
async function activeEntry(page: Page): Promise<string> {
  const handle = await page.waitForFunction(() =>
    document.querySelector('.v-sidebar [aria-current="page"]')?.textContent?.trim(),
  );
  return String(await handle.jsonValue());
}

test('inside the desktop shell a protected address leads through the sign-in and survives a reload', async () => {
  const binary = shellBinary();
  test.skip(!binary, 'no desktop shell has been built (build/bin/vellora)');
  test.setTimeout(90_000);
  const shell = await startShell(binary ?? '', `${stack.portalOrigin}/accounts`);
  try {
    const { page } = shell;
    const consoleLines: string[] = [];
    page.on('console', (message) => consoleLines.push(message.text()));

    await addressIs(page, '/login');
    const mobile = uniqueMobile();
    const before = outboxLength();
    await focus(page, '#v-login-mobile');
    await page.keyboard.type(mobile);
    await clickButton(page, 'Send OTP');
    await addressIs(page, '/otp');
    const code = await waitForCode(mobile, before);
    await focus(page, 'input[aria-label="Digit 1 of 6"]');
    await page.keyboard.type(code);
    await clickButton(page, 'Verify & Continue');

    await addressIs(page, '/accounts');
    expect(await activeEntry(page)).toBe('Accounts');
    const token = await page.evaluate(() => localStorage.getItem('authToken') ?? '');
    expect(token).not.toBe('');

    await page.reload();
    await addressIs(page, '/accounts');
    expect(await activeEntry(page)).toBe('Accounts');
    await page.waitForFunction(() => [...document.querySelectorAll('button')].some((b) => b.textContent?.trim() === 'Logout'));
    for (const piece of [token, ...token.split('.')].filter((p) => p.length >= 8)) {
      expect(consoleLines.filter((line) => line.includes(piece))).toEqual([]);
    }
    expect(consoleLines).toContain('Vellora App loaded - Ready!');
    expect(shell.alive()).toBe(true);
  } finally {
    await shell.stop();
  }
});
