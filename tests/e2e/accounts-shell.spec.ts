// Smoke test in the real desktop shell: the accounts page lists the user's accounts, and an export of two of them
// lands in the Downloads folder as a workbook. The shell's engine is Chromium 102, so the page is driven with DOM
// calls and CDP key presses.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from '@playwright/test';
import readXlsxFile from 'read-excel-file/node';
import { accountSeed, apiToken, expect, outboxLength, seedAccounts, stack, test, uniqueMobile, waitForCode } from './fixtures';
import { shellBinary, startShell } from './harness/shell';

async function waitForText(page: Page, text: string): Promise<void> {
  try {
    await page.waitForFunction((t) => document.body.innerText.includes(t), text, { timeout: 15_000 });
  } catch (error) {
    const seen = await page.evaluate(() => `${window.location.pathname}: ${document.body.innerText.slice(0, 600)}`);
    throw new Error(`expected "${text}", the shell shows ${seen}`, { cause: error });
  }
}

async function clickButton(page: Page, text: string): Promise<void> {
  await page.waitForFunction(
    (t) => [...document.querySelectorAll('button')].some((b) => b.textContent?.trim() === t && !b.disabled),
    text,
  );
  await page.evaluate((t) => [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === t)?.click(), text);
}

async function waitForFile(folder: string, pattern: RegExp): Promise<string> {
  const deadline = Date.now() + 15_000;
  for (;;) {
    const found = existsSync(folder) ? readdirSync(folder).find((name) => pattern.test(name)) : undefined;
    // The shell writes the file under its final name once the download is complete.
    if (found && !found.endsWith('.part')) return path.join(folder, found);
    if (Date.now() > deadline) throw new Error(`no ${String(pattern)} in ${folder}: ${readdirSync(folder).join(', ')}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

test('inside the desktop shell the accounts page lists accounts and an export lands in Downloads', async () => {
  const binary = shellBinary();
  test.skip(!binary, 'no desktop shell has been built (build/bin/vellora)');
  test.setTimeout(90_000);
  const mobile = uniqueMobile();
  const token = await apiToken(mobile);
  await seedAccounts(token, [accountSeed(21, { nickname: 'Shell One' }), accountSeed(22, { nickname: 'Shell Two' }), accountSeed(23, { nickname: 'Shell Three' })]);

  const shell = await startShell(binary ?? '', `${stack.portalOrigin}/accounts`);
  try {
    const { page } = shell;
    await page.waitForFunction(() => window.location.pathname === '/login', null, { timeout: 15_000 });
    const before = outboxLength();
    await page.waitForFunction(() => document.querySelector('#v-login-mobile') !== null);
    await page.evaluate(() => (document.querySelector('#v-login-mobile') as HTMLElement).focus());
    await page.keyboard.type(mobile);
    await clickButton(page, 'Send OTP');
    const code = await waitForCode(mobile, before);
    await page.waitForFunction(() => document.querySelector('input[aria-label="Digit 1 of 6"]') !== null);
    await page.evaluate(() => (document.querySelector('input[aria-label="Digit 1 of 6"]') as HTMLElement).focus());
    await page.keyboard.type(code);
    await clickButton(page, 'Verify & Continue');

    await waitForText(page, 'All Accounts (3)');
    await waitForText(page, 'Shell Two');
    await waitForText(page, 'Zerodha');

    await clickButton(page, 'Export');
    for (const name of ['Shell One', 'Shell Three']) {
      await page.evaluate((label) => (document.querySelector(`input[aria-label="Select ${label}"]`) as HTMLInputElement).click(), name);
    }
    await waitForText(page, 'Bulk Selection: 2 accounts selected');
    await clickButton(page, 'Export Selected');
    await waitForText(page, 'Successfully Exported 2 Accounts');

    const file = await waitForFile(shell.downloads, /^Vellora_Accounts_\d{4}-\d{2}-\d{2}.*\.xlsx$/);
    const [sheet] = await readXlsxFile(readFileSync(file));
    expect(sheet?.data.slice(1).map((row) => String(row[6])).sort()).toEqual(['Shell One', 'Shell Three']);
    expect(shell.alive()).toBe(true);
  } finally {
    await shell.stop();
  }
});
