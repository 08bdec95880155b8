// The profile, settings and administrator pages inside the real desktop shell (its Chromium 102 engine): each
// draws, the shell's page patch keeps the decorative pointer off, and the inspection guard leaves the remote
// debugging these tests drive the shell with working. DOM calls and CDP key presses only, as in the sign-in
// smoke test.
import type { Page } from '@playwright/test';
import { adminMobile, apiToken, expect, stack, test } from './fixtures';
import { shellBinary, startShell, signInShell } from './harness/shell';

/** Waits for a heading reading `text` (or starting with it, for headings that carry a count). */
async function showsHeading(page: Page, text: string): Promise<void> {
  try {
    await page.waitForFunction(
      (t) => [...document.querySelectorAll('h1, h2')].some((h) => h.textContent?.trim().startsWith(t)),
      text,
      { timeout: 20_000 },
    );
  } catch (error) {
    const seen = await page.evaluate(() => `${window.location.pathname}: ${document.body.innerText.slice(0, 300)}`);
    throw new Error(`expected the heading "${text}", the shell shows ${seen}`, { cause: error });
  }
}

test('profile, settings and administrator pages draw in the desktop shell; F12 leaves remote debugging working', async () => {
  const binary = shellBinary();
  test.skip(!binary, 'no desktop shell has been built (build/bin/vellora)');
  test.setTimeout(120_000);
  const token = await apiToken(adminMobile);
  const shell = await startShell(binary ?? '', `${stack.portalOrigin}/settings`);
  try {
    const { page } = shell;
    await showsHeading(page, 'Settings');
    await showsHeading(page, 'Popular UPI Apps (30)');
    // The shell's patch answers the fine-pointer query with "no": the decorative pointer never starts.
    expect(await page.evaluate(() => document.querySelectorAll('.custom-cursor').length)).toBe(0);

    // The inspection shortcuts go to the page; CDP keeps answering.
    await page.keyboard.press('F12');
    await page.keyboard.press('Control+Shift+I');
    expect(await page.evaluate(() => 1 + 1)).toBe(2);

    await signInShell(page, token, adminMobile);
    const pages: [string, string][] = [
      ['/profile', 'Profile'],
      ['/admin/app-version', 'App Version'],
      ['/admin/users', 'Manage Users ('],
      ['/admin/notifications/send', 'Send Notification'],
    ];
    for (const [address, heading] of pages) {
      await page.goto(`${stack.portalOrigin}${address}`);
      await showsHeading(page, heading);
    }
    await page.waitForFunction(() => document.querySelector('[aria-label^="Open notifications"]') !== null);
    expect(shell.alive()).toBe(true);
  } finally {
    await shell.stop();
  }
});
