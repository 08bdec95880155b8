// The bids page inside the real desktop shell (Chromium 102, driven with DOM calls): a bid that changes while the
// window is closed to the tray reaches the user as a desktop notification, recorded by the shell's test setting.
import type { Page } from '@playwright/test';
import { accountSeed, adminMobile, apiToken, createAccount, createIpo, expect, indiaDay, placeBid, stack, test, uniqueMobile, offsetTo } from './fixtures';
import { type RunningShell, shellBinary, startShell, signInShell } from './harness/shell';

/** The first of the next `days` India days (from today) that has a bidding window, Monday to Friday. */
function firstWeekday(days: number): string {
  for (let i = 0; i < days; i += 1) {
    const day = indiaDay(i);
    const weekday = new Date(`${day}T12:00:00Z`).getUTCDay();
    if (weekday !== 0 && weekday !== 6) return day;
  }
  throw new Error('e2e: no weekday ahead');
}

async function waitFor(page: Page, what: string, check: (arg: string) => boolean, arg = ''): Promise<void> {
  try {
    await page.waitForFunction(check, arg, { timeout: 20_000 });
  } catch (error) {
    const seen = await page.evaluate(() => `${window.location.pathname}: ${document.body.innerText.slice(0, 600)}`);
    throw new Error(`waited for ${what}; the shell shows ${seen}`, { cause: error });
  }
}

/** The status badge of the only bid card. */
const badge = () => document.querySelector('article.bids-card .bid-badge')?.textContent?.trim() ?? '';

// The bids page polls every 30 seconds from the moment the list is shown; a little more covers a busy machine.
const POLL_MS = 30_000;
const POLL_SLACK_MS = 10_000;

interface HiddenChange {
  shell: RunningShell;
  page: Page;
  ipoName: string;
  /** Notification.permission as the page saw it in the shell. */
  permission: string;
  /** Every counter title the page showed while the shell was detached, as "<document.hidden>:<title>". */
  titles: string[];
}

/**
 * A user's PENDING bid on the bids page in the shell; the user closes the window, the exchange takes the bid and
 * the page's next poll happens while the window is hidden. Answers with the shell attached again.
 */
async function bidChangesWhileHidden(binary: string, serviceClock: (offsetMs: number) => Promise<void>, waitForPoll: (shell: RunningShell) => Promise<void>): Promise<HiddenChange> {
  // The IPO is open from yesterday to the day after tomorrow; one of those three days is a weekday.
  const ipo = await createIpo(await apiToken(adminMobile));
  const day = firstWeekday(3);
  // Before the day's bidding window the bid waits, PENDING.
  await serviceClock(offsetTo(day, 8, 0));
  const mobile = uniqueMobile();
  const token = await apiToken(mobile);
  const account = await createAccount(token, accountSeed(47, { nickname: 'Shell Bidder' }));
  await placeBid(token, ipo.ipoId, String(account.id), 100, 150);

  const shell = await startShell(binary, `${stack.portalOrigin}/login`);
  try {
    let { page } = shell;
    await signInShell(page, token, mobile);
    await page.goto(`${stack.portalOrigin}/bids`);
    await waitFor(page, 'the IPO in the list', (name) => [...document.querySelectorAll('aside button')].some((b) => b.textContent?.includes(name)), ipo.name);
    await page.evaluate((name) => [...document.querySelectorAll<HTMLElement>('aside button')].find((b) => b.textContent?.includes(name))?.click(), ipo.name);
    await waitFor(page, 'the pending bid', () => document.querySelector('article.bids-card .bid-badge')?.textContent?.trim() === 'PENDING');
    const shownAt = Date.now();
    const permission = await page.evaluate(() => Notification.permission);
    // Coming back to the page clears the counter at once, so the titles it shows meanwhile are kept in the page.
    await page.evaluate(() => {
      const seen: string[] = [];
      (window as unknown as { counterTitles: string[] }).counterTitles = seen;
      new MutationObserver(() => {
        if (/^\(\d+\) /.test(document.title)) seen.push(`${String(document.hidden)}:${document.title}`);
      }).observe(document.head, { subtree: true, childList: true, characterData: true });
    });

    // The user closes the window (the shell goes to the tray); the exchange takes the bid and the mandate is
    // answered, all before the page's next poll.
    await shell.detach();
    await shell.hide();
    await serviceClock(offsetTo(day, 10, 5));
    expect(Date.now() - shownAt).toBeLessThan(POLL_MS);
    await waitForPoll(shell);
    const wait = shownAt + POLL_MS + POLL_SLACK_MS - Date.now();
    if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));

    page = await shell.attach();
    const titles = await page.evaluate(() => (window as unknown as { counterTitles: string[] }).counterTitles);
    return { shell, page, ipoName: ipo.name, permission, titles };
  } catch (error) {
    await shell.stop();
    throw error;
  }
}

test('in the desktop shell a bid that changes while the window is hidden raises a desktop notification and counts in the title', async ({ serviceClock }) => {
  const binary = shellBinary();
  test.skip(!binary, 'no desktop shell has been built (build/bin/vellora)');
  test.setTimeout(150_000);
  const { shell, page, ipoName, permission, titles } = await bidChangesWhileHidden(binary ?? '', serviceClock, async (running) => {
    await expect.poll(() => running.notifications().length, { timeout: POLL_MS + POLL_SLACK_MS }).toBeGreaterThan(0);
  });
  try {
    // The shell grants notifications to the portal it was started on (here the test stack's own origin).
    expect(permission).toBe('granted');
    expect(shell.notifications()).toEqual([`${ipoName} — Success\tBid placed successfully`]);
    // The poll ran while the page knew itself hidden (a closed window hides the page in the shell's engine).
    expect(titles[0]).toMatch(/^true:\(1\) /);
    expect(await page.evaluate(badge)).toBe('SUCCESS');
    expect(shell.alive()).toBe(true);
  } finally {
    await shell.stop();
  }
});
