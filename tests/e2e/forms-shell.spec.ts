// The form-print page inside the real desktop shell (Chromium 102, driven with DOM calls and CDP key presses):
// a form made for an account downloads into the Downloads folder under its own PDF name, and the print shortcut,
// which this page alone allows, prints through the shell (into a PDF file by the test setting).
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import type { Page } from '@playwright/test';
import { accountSeed, apiToken, createAccount, expect, stack, test, uniqueMobile } from './fixtures';
import { shellBinary, startShell, signInShell } from './harness/shell';

async function waitFor(page: Page, what: string, check: () => boolean): Promise<void> {
  try {
    await page.waitForFunction(check, null, { timeout: 20_000 });
  } catch (error) {
    const seen = await page.evaluate(() => `${window.location.pathname}: ${document.body.innerText.slice(0, 400)}`);
    throw new Error(`waited for ${what}; the shell shows ${seen}`, { cause: error });
  }
}

/** Clicks the first enabled element matching `selector` whose text or label starts with `label`, once there is one. */
async function click(page: Page, selector: string, label: string): Promise<void> {
  await page
    .waitForFunction(
    ([s, l]) => {
      // The accessible name as far as these pages give one: aria-label, the labelling element, or the text.
      const name = (e: HTMLElement) => {
        const labelledBy = e.getAttribute('aria-labelledby');
        return (e.getAttribute('aria-label') ?? (labelledBy ? document.getElementById(labelledBy)?.textContent : e.textContent) ?? '').trim();
      };
      const found = [...document.querySelectorAll<HTMLElement>(s)].find((e) => !(e as HTMLButtonElement).disabled && name(e).startsWith(l));
      found?.click();
      return found !== undefined;
    },
    [selector, label] as const,
    { timeout: 20_000 },
  )
    .catch(async (error: unknown) => {
      const seen = await page.evaluate(() => `${window.location.pathname}: ${document.body.innerText.slice(-600)}`);
      throw new Error(`no ${selector} "${label}" to click; the shell shows ${seen}`, { cause: error });
    });
}

async function waitForFile(folder: string, pattern: RegExp): Promise<string> {
  const deadline = Date.now() + 20_000;
  for (;;) {
    const found = existsSync(folder) ? execFileSync('ls', [folder], { encoding: 'utf8' }).split('\n').find((n) => pattern.test(n)) : undefined;
    if (found) return path.join(folder, found);
    if (Date.now() > deadline) throw new Error(`no ${String(pattern)} in ${folder}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

test('in the desktop shell a form downloads under its PDF name and the print shortcut prints the page', async () => {
  const binary = shellBinary();
  test.skip(!binary, 'no desktop shell has been built (build/bin/vellora)');
  test.setTimeout(120_000);
  const mobile = uniqueMobile();
  const token = await apiToken(mobile);
  await createAccount(
    token,
    accountSeed(31, { fullName: 'Meera Iyer', paN_Base64: 'ABMPI4321K', clientId_Base64: '1208160012345678', bankName: 'HDFC Bank', bankIFSC: 'HDFC0000408', bankAccountNumber: '50100012345678' }),
  );
  const scratch = mkdtempSync(path.join(os.tmpdir(), 'vellora-e2e-shell-print-'));
  const printed = path.join(scratch, 'printed.pdf');
  const shell = await startShell(binary ?? '', `${stack.portalOrigin}/login`, { VELLORA_PRINT_TO_PDF: printed });
  try {
    const { page } = shell;
    await signInShell(page, token, mobile);
    await page.goto(`${stack.portalOrigin}/form-print`);
    await waitFor(page, 'the page', () => document.body.innerText.includes('IPO Form Print'));
    await click(page, 'button', 'Create IPO Form');
    await click(page, 'button', 'Select IPO');
    await page.waitForFunction(() => document.querySelector('input[type="radio"]:not(:disabled)') !== null);
    await page.evaluate(() => document.querySelector<HTMLInputElement>('input[type="radio"]:not(:disabled)')?.click());
    await click(page, 'button', 'Select Category');
    await click(page, 'label', 'Application Form');
    await click(page, 'button', 'Select Account');
    await click(page, 'label', 'Select All');
    await page.keyboard.press('Escape');
    await page.evaluate(() => document.querySelector<HTMLInputElement>('input[placeholder="Number of lots"]')?.focus());
    await page.keyboard.type('1');
    await click(page, 'button', 'Submit');
    await waitFor(page, 'the form row', () => document.querySelectorAll('[data-testid="form-row"]').length === 1);

    await click(page, 'button', 'Download form of');
    const file = await waitForFile(shell.downloads, /\.pdf$/);
    expect(path.basename(file)).not.toBe('download');
    expect(path.basename(file)).not.toContain('ABMPI4321K');
    expect(execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' })).toContain('ABMPI4321K');

    await shell.pressKeys('ctrl+p');
    await expect.poll(() => shell.lines().includes(`printed to ${printed}`), { timeout: 30_000 }).toBe(true);
    expect(readFileSync(printed).subarray(0, 4).toString()).toBe('%PDF');

    // Elsewhere the page claims the shortcut, so the shell prints nothing (the form page proves the keys arrive).
    await page.goto(`${stack.portalOrigin}/bids`);
    await waitFor(page, 'the bids page', () => window.location.pathname === '/bids' && document.querySelector('h1') !== null);
    await shell.pressKeys('ctrl+p');
    await new Promise((resolve) => setTimeout(resolve, 3000));
    expect(shell.lines().filter((line) => line.startsWith('printed to')).length).toBe(1);
    expect(shell.alive()).toBe(true);
  } finally {
    await shell.stop();
    rmSync(scratch, { recursive: true, force: true });
  }
});
