// What an investor checks first in the IPO catalogue, against the local service: the GMP estimates on a card and
// the detail page, search by symbol and exchange, the lists kept fresh while the page stays open, the calendar
// from the service's IPO dates, and calendar files in India time.
import { readFileSync } from 'node:fs';
import type { Download, Locator, Page } from '@playwright/test';
import ICAL from 'ical.js';
import { adminMobile, apiCall, apiToken, expect, signIn, stack, test, uniqueMobile } from './fixtures';

type Json = Record<string, unknown>;

function listOf(body: unknown): Json[] {
  const data = (body as { data?: { ipos?: Json[] } } | undefined)?.data;
  return Array.isArray(data?.ipos) ? data.ipos : [];
}

async function serviceList(relative: string): Promise<Json[]> {
  const answer = await fetch(stack.apiUrl(relative), { headers: { Accept: '*/*' } });
  expect(answer.ok, relative).toBe(true);
  return listOf(await answer.json());
}

const openList = (): Promise<Json[]> => serviceList('ipo/CurrentUpcomingIPO?limit=100&status=Open');
const upcomingList = (): Promise<Json[]> => serviceList('ipo/CurrentUpcomingIPO?limit=100&status=Upcoming');
const closedList = (): Promise<Json[]> => serviceList('ipo/ClosedIPO?limit=100');

const gmpOf = (r: Json): number | undefined => {
  const value = (r.gmp as Json | undefined)?.gmp_value;
  return typeof value === 'number' ? value : undefined;
};
const isSme = (r: Json): boolean => String(r.subType ?? '').trim().toUpperCase() === 'SME';
const titleOf = (r: Json): string => `${String(r.name)} (${String(r.exchange)})`;
const rupees = (n: number): string => `₹${new Intl.NumberFormat('en-IN', { maximumFractionDigits: 2 }).format(n)}`;
const signed = (n: number): string => (n > 0 ? `+${rupees(n)}` : n < 0 ? `-${rupees(-n)}` : rupees(n));

function estimateRow(scope: Locator, label: string): Locator {
  return scope.locator('.ipod-row', { has: scope.page().getByText(label, { exact: true }) });
}

test('the GMP estimates on a card and on the detail page', async ({ page }) => {
  // Three pages are drawn one after another.
  test.setTimeout(60_000);
  const record = (await openList()).find((r) => isSme(r) && gmpOf(r) !== undefined);
  if (!record) throw new Error('e2e: the demo data has no open SME IPO with a GMP');
  const gmp = gmpOf(record) as number;
  const price = Number(record.maxPrice);
  const lot = Number(record.lotSize);
  const minBid = Number(record.minBidQuantity);

  await page.setViewportSize({ width: 1000, height: 900 });
  await page.goto('/dashboard');
  const card = page.getByRole('article', { name: titleOf(record) });
  await expect(estimateRow(card, 'Est. Listing Price*')).toContainText(rupees(price + gmp));
  await expect(estimateRow(card, 'Est. Gain per Lot*')).toContainText(signed(gmp * lot));
  await expect(estimateRow(card, 'Est. Gain per Min. Application*')).toContainText(signed(gmp * minBid));
  await expect(card.getByText('Lot Size', { exact: true })).toBeVisible();
  await expect(card).toContainText('Estimates from the grey market premium (GMP), not a forecast.');

  await card.getByRole('button', { name: 'View More' }).click();
  const estimates = page.getByTestId('gmp-estimates');
  await expect(estimates).toContainText(`Est. Listing Price${rupees(price + gmp)}`);
  await expect(estimates).toContainText(`Est. Gain per Lot (${lot} shares)${signed(gmp * lot)}`);
  await expect(estimates).toContainText(`Est. Gain per Min. Application (${minBid} shares)${signed(gmp * minBid)}`);

  // Without a GMP there is nothing to estimate.
  const bare = (await openList()).concat(await upcomingList()).find((r) => gmpOf(r) === undefined);
  if (bare) {
    await page.goto(`/details/${String(bare.symbol)}`);
    await expect(page.getByRole('heading', { level: 1, name: String(bare.name) })).toBeVisible();
    await expect(page.getByTestId('gmp-estimates')).toHaveCount(0);
  }
});

test('search finds an IPO by its symbol, and "nse" finds the ones listed on both exchanges', async ({ page }) => {
  const open = await openList();
  const closed = await closedList();
  // GANGAPIPES closed days ago; an IPO that closes today is open or closed by the hour the suite runs.
  const ganga = closed.find((r) => r.symbol === 'GANGAPIPES');
  if (!ganga) throw new Error('e2e: the demo data has no closed GANGAPIPES');
  await page.setViewportSize({ width: 1280, height: 900 });
  await page.goto('/dashboard');
  const search = page.getByRole('searchbox', { name: 'Search IPOs' });
  const rows = page.locator('table.ipod-table tbody tr');

  const onNse = open.filter((r) => /NSE|BOTH/i.test(String(r.exchange)));
  expect(onNse.some((r) => /both/i.test(String(r.exchange))), 'the demo data lists an open IPO on both exchanges').toBe(true);
  await page.getByRole('tab', { name: /^Open IPO/ }).click();
  await search.fill('nse');
  await expect(rows).toHaveCount(onNse.length);
  for (const r of onNse) await expect(page.getByRole('link', { name: titleOf(r) })).toBeVisible();

  await page.getByRole('tab', { name: /^Closed IPO/ }).click();
  await search.fill('GANGAPIPES');
  await expect(rows).toHaveCount(1);
  await expect(rows.first()).toContainText(titleOf(ganga));
});

test('with the page open, a changed GMP shows once six minutes have passed, tab, search and sort kept', async ({
  page,
  serviceClock,
}) => {
  const record = (await openList()).find((r) => gmpOf(r) !== undefined && /both/i.test(String(r.exchange)));
  if (!record) throw new Error('e2e: the demo data has no open IPO on both exchanges with a GMP');
  const before = gmpOf(record) as number;
  const changed = before + 7;
  const token = await apiToken(adminMobile);

  await page.clock.install();
  await page.setViewportSize({ width: 1280, height: 900 });
  await page.goto('/dashboard');
  await page.getByRole('tab', { name: /^Open IPO/ }).click();
  await page.getByRole('searchbox', { name: 'Search IPOs' }).fill('nse');
  await page.getByRole('combobox', { name: 'Sort IPOs' }).selectOption('gmp_desc');
  const row = page.locator('table.ipod-table tbody tr', { has: page.getByRole('link', { name: titleOf(record) }) });
  await expect(row).toContainText(`₹${before} (`);
  const reads: string[] = [];
  page.on('request', (r) => {
    if (r.url().includes('/api/ipo/CurrentUpcomingIPO')) reads.push(r.url());
  });

  try {
    const write = await apiCall(token, 'PATCH', `Gmp/${String(record.ipoId)}/gmp`, { gmpValue: changed });
    expect(write.status, JSON.stringify(write.body)).toBe(200);
    await serviceClock(6 * 60_000);
    await page.clock.runFor(4 * 60_000);
    await expect(row).toContainText(`₹${before} (`);
    expect(reads).toHaveLength(0);
    await page.clock.runFor(2 * 60_000);
    await expect(row).toContainText(`₹${changed} (`);
    expect(reads.length).toBeGreaterThan(0);
    // Nothing the user chose was lost, and the page itself was not reloaded.
    await expect(page.getByRole('tab', { name: /^Open IPO/ })).toHaveAttribute('aria-selected', 'true');
    await expect(page.getByRole('searchbox', { name: 'Search IPOs' })).toHaveValue('nse');
    await expect(page.getByRole('combobox', { name: 'Sort IPOs' })).toHaveValue('gmp_desc');
  } finally {
    await apiCall(token, 'PATCH', `Gmp/${String(record.ipoId)}/gmp`, { gmpValue: before });
  }
});

test('a service that cannot be reached is said in words, and the page recovers by itself', async ({ page }) => {
  let down = true;
  await page.clock.install();
  await page.route('**/api/ipo/CurrentUpcomingIPO*', (route) => (down ? route.abort('connectionrefused') : route.fallback()));
  await page.goto('/dashboard');
  const alert = page.getByRole('alert').filter({ hasText: 'Cannot reach the Vellora service' });
  await expect(alert).toBeVisible();
  await expect(alert.getByRole('button', { name: 'Retry' })).toBeVisible();
  down = false;
  await page.clock.runFor(6_000);
  await expect(alert).toHaveCount(0);
  const open = await openList();
  await expect(page.getByRole('tab', { name: /^Open IPO/ })).toHaveText(`Open IPO (${String(open.length)})`);
});

/** "12th Aug 2025" from a service date. */
function ordinal(date: unknown): string {
  const [y, m, d] = String(date).slice(0, 10).split('-').map(Number) as [number, number, number];
  const suffix = d % 100 >= 11 && d % 100 <= 13 ? 'th' : ({ 1: 'st', 2: 'nd', 3: 'rd' } as Record<number, string>)[d % 10] ?? 'th';
  const months = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
  return `${d}${suffix} ${months[m - 1] ?? ''} ${y}`;
}

const companyOf = (r: Json): string =>
  isSme(r) ? `${String(r.name)} (${/^(NSE|BSE)$/i.test(String(r.exchange)) ? `${String(r.exchange).toUpperCase()} ` : ''}SME)` : `${String(r.name)} (MAINBOARD)`;

/** Every event of the calendar tab as "date | company | status", read page by page. */
async function calendarLines(page: Page): Promise<string[]> {
  const previous = page.getByRole('button', { name: 'Previous' });
  const next = page.getByRole('button', { name: 'Next' });
  const paged = (await next.count()) > 0;
  if (paged) while (await previous.isEnabled()) await previous.click();
  const lines: string[] = [];
  for (;;) {
    lines.push(
      ...(await page.locator('section.ipoc-group').evaluateAll((sections) =>
        sections.flatMap((section) => {
          const date = (section.querySelector('h2')?.textContent ?? '').replace(/ \(\d+\)$/, '');
          return [...section.querySelectorAll('tbody tr')].map((row) => {
            const cells = [...row.querySelectorAll('td')].map((td) => td.textContent ?? '');
            return `${date} | ${cells[0] ?? ''} | ${cells[1] ?? ''}`;
          });
        }),
      )),
    );
    if (!paged || !(await next.isEnabled())) return lines;
    await next.click();
  }
}

test("the calendar lists the demo IPOs' dates", async ({ page }) => {
  const active = [...(await openList()), ...(await upcomingList())];
  await signIn(page, uniqueMobile());
  await page.goto('/calendar');
  await expect(page.getByRole('heading', { level: 1, name: 'Calendar & Events' })).toBeVisible();
  await expect(page.getByRole('tab', { name: /^IPO Calendar \(\d\d+\)$/ })).toHaveAttribute('aria-selected', 'true');
  await expect(page.locator('section.ipoc-group').first()).toBeVisible();
  const lines = await calendarLines(page);
  const count = Number(/\((\d+)\)/.exec((await page.getByRole('tab', { name: /^IPO Calendar/ }).textContent()) ?? '')?.[1]);
  expect(lines).toHaveLength(count);
  // Records other specs create may leave a date blank; a blank date has no event.
  for (const r of active) {
    for (const [date, event] of [
      [r.biddingStartDate, 'Open'],
      [r.biddingEndDate, 'Closed'],
      [r.allotmentDate, 'Allotment'],
      [r.listingDate, 'Listing'],
    ] as const) {
      if (date) expect(lines).toContain(`${ordinal(date)} | ${companyOf(r)} | ${event}`);
    }
  }
  await expect(page.getByRole('tab', { name: 'Stock Market Events (00)' })).toBeVisible();

  // Each row saves its IPO's calendar file.
  const [file] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: /^Add .* to calendar$/ }).first().click()]);
  expect(file.suggestedFilename()).toMatch(/-ipo-dates\.ics$/);
  expect((await closeTimeIndia(file)).time).toMatch(/^1[67]:00$/);
});

/** The start of the file's close event, as India wall-clock time "HH:MM". */
async function closeTimeIndia(download: Download): Promise<{ time: string; uid: string }> {
  const text = readFileSync(await download.path(), 'utf8');
  const calendar = new ICAL.Component(ICAL.parse(text));
  const close = calendar
    .getAllSubcomponents('vevent')
    .map((v) => new ICAL.Event(v))
    .find((e) => e.uid.endsWith('-close@vellora'));
  if (!close) throw new Error('e2e: the calendar file has no close event');
  const instant = close.startDate.toJSDate();
  const time = new Intl.DateTimeFormat('en-GB', { timeZone: 'Asia/Kolkata', hour: '2-digit', minute: '2-digit', hourCycle: 'h23' }).format(instant);
  return { time, uid: close.uid };
}

test.describe('calendar files', () => {
  // A machine in another zone must still write India times.
  test.use({ timezoneId: 'America/New_York' });

  test("close at 17:00 India time for mainboard and 16:00 for SME, whatever the machine's zone", async ({ page }) => {
    const active = [...(await openList()), ...(await upcomingList())];
    const main = active.find((r) => !isSme(r));
    const sme = active.find((r) => isSme(r));
    if (!main || !sme) throw new Error('e2e: the demo data needs an active mainboard and SME IPO');

    await page.goto(`/details/${String(main.symbol)}`);
    const [mainFile] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Add to calendar' }).click()]);
    expect(mainFile.suggestedFilename()).toBe(`${String(main.symbol)}-ipo-dates.ics`);
    expect(await closeTimeIndia(mainFile)).toEqual({ time: '17:00', uid: `${String(main.ipoId)}-close@vellora` });

    await page.goto(`/details/${String(sme.symbol)}`);
    const [smeFile] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Add to calendar' }).click()]);
    expect(await closeTimeIndia(smeFile)).toEqual({ time: '16:00', uid: `${String(sme.ipoId)}-close@vellora` });
  });
});
