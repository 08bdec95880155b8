// The IPO dashboard against the local service: tabs and counts of the demo data, an IPO closing while the page is
// open (browser clock driven by page.clock), search, sort choices, list/grid and paging, an outage, and service
// texts drawn as text.
import type { Locator, Page, Route } from '@playwright/test';
import { expect, stack, test } from './fixtures';

type Json = Record<string, unknown>;

function listOf(body: unknown): Json[] {
  if (Array.isArray(body)) return body as Json[];
  const b = (body ?? {}) as Json;
  if (Array.isArray(b.ipos)) return b.ipos as Json[];
  const data = b.data as Json | Json[] | undefined;
  if (data && !Array.isArray(data) && Array.isArray(data.ipos)) return data.ipos as Json[];
  return Array.isArray(data) ? data : [];
}

async function serviceList(relative: string): Promise<Json[]> {
  const answer = await fetch(stack.apiUrl(relative), { headers: { Accept: '*/*' } });
  expect(answer.ok, relative).toBe(true);
  return listOf(await answer.json());
}

const identity = (r: Json): string => String(r.ipoId ?? r.id ?? r.symbol);
const titleOf = (r: Json): string => (r.exchange ? `${String(r.name)} (${String(r.exchange)})` : String(r.name));

/** The three lists as the dashboard reads them; the active ones joined without repeats. */
async function demoLists(): Promise<{ open: Json[]; upcoming: Json[]; closed: Json[] }> {
  const [open, upcoming, closed] = await Promise.all([
    serviceList('ipo/CurrentUpcomingIPO?limit=100&status=Open'),
    serviceList('ipo/CurrentUpcomingIPO?limit=100&status=Upcoming'),
    serviceList('ipo/ClosedIPO?limit=100'),
  ]);
  const openIds = new Set(open.map(identity));
  return { open, upcoming: upcoming.filter((r) => !openIds.has(identity(r))), closed };
}

function json(route: Route, body: unknown): Promise<void> {
  return route.fulfill({
    status: 200,
    contentType: 'application/json',
    headers: { 'Access-Control-Allow-Origin': '*' },
    body: JSON.stringify(body),
  });
}

/** Answers the three list reads with the given records instead of the service's. */
async function routeLists(page: Page, lists: { open?: Json[]; upcoming?: Json[]; closed?: Json[] }): Promise<void> {
  await page.route('**/api/ipo/CurrentUpcomingIPO*', (route) => {
    const status = new URL(route.request().url()).searchParams.get('status');
    return json(route, { success: true, data: { ipos: (status === 'Open' ? lists.open : lists.upcoming) ?? [] } });
  });
  await page.route('**/api/ipo/ClosedIPO*', (route) => json(route, { success: true, data: { ipos: lists.closed ?? [] } }));
}

const tab = (page: Page, name: RegExp): Locator => page.getByRole('tab', { name });
const tableRows = (page: Page): Locator => page.locator('table.ipod-table tbody tr');

test('tabs and counts follow the demo data', async ({ page }) => {
  const lists = await demoLists();
  await page.goto('/dashboard');
  await expect(tab(page, /^Open IPO/)).toHaveText(`Open IPO (${lists.open.length})`);
  await expect(tab(page, /^Upcoming IPO/)).toHaveText(`Upcoming IPO (${lists.upcoming.length})`);
  await expect(tab(page, /^Closed IPO/)).toHaveText(`Closed IPO (${lists.closed.length})`);
  expect(lists.open.length, 'the demo data has open IPOs').toBeGreaterThan(0);
  await expect(page).toHaveTitle(/Dashboard/);

  const sme = lists.open.filter((r) => String(r.subType ?? '').trim().toUpperCase() === 'SME').length;
  await expect(page.getByRole('button', { name: `SME (${sme})` })).toBeVisible();
  await page.getByRole('button', { name: `Mainboard (${lists.open.length - sme})` }).click();
  await expect(page.getByRole('heading', { name: `Open Mainboard IPO (${lists.open.length - sme})` })).toBeVisible();

  await tab(page, /^Closed IPO/).click();
  await page.getByRole('button', { name: /^All \(/ }).click();
  await expect(tableRows(page)).toHaveCount(Math.min(lists.closed.length, 25));
  await expect(page.getByRole('columnheader', { name: /Listing Price/ })).toBeVisible();

  // Details from a row, with the card model as the IPO.
  const first = lists.open[0] as Json;
  await tab(page, /^Open IPO/).click();
  await page.getByRole('link', { name: titleOf(first) }).click();
  await expect(page).toHaveURL(new RegExp(`/details/${String(first.symbol)}$`));
});

/** Seconds after midnight at which bidding closes on the last day. */
function closeSecond(record: Json): number {
  const m = /^(\d{1,2}):(\d{2})(?::(\d{2}))?$/.exec(String(record.dailyEndTime ?? '').trim());
  if (m && Number(m[1]) <= 23 && Number(m[2]) <= 59 && Number(m[3] ?? 0) <= 59) {
    return Number(m[1]) * 3600 + Number(m[2]) * 60 + Number(m[3] ?? 0);
  }
  return String(record.subType ?? '').trim().toUpperCase() === 'SME' ? 16 * 3600 : 17 * 3600;
}

test('an IPO that closes while the page is open shows Closed at 0 and moves to the closed tab', async ({ page }) => {
  const lists = await demoLists();
  const endDay = (r: Json): string => String(r.biddingEndDate ?? '').slice(0, 10);
  const ipo = lists.open
    .filter((r) => /^\d{4}-\d{2}-\d{2}$/.test(endDay(r)))
    .sort((a, b) => endDay(a).localeCompare(endDay(b)))[0];
  if (!ipo) throw new Error('e2e: no open demo IPO with an end date');
  const [y, m, d] = endDay(ipo).split('-').map(Number) as [number, number, number];
  // The close on its last day, India time (UTC+05:30).
  const closeAt = Date.UTC(y, m - 1, d) + closeSecond(ipo) * 1000 - 330 * 60_000;
  const closingTogether = lists.open.filter((r) => endDay(r) === endDay(ipo) && closeSecond(r) === closeSecond(ipo)).length;
  // The browser's clock is the one under test here: no offset to the service's real clock. The page loads
  // with time flowing, then time stands still at 30 s before the close until the test moves it.
  await page.addInitScript(() => sessionStorage.setItem('netTimeOffset', '0'));
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.clock.install({ time: closeAt - 120_000 });

  await page.goto('/dashboard');
  await page.getByRole('button', { name: 'Grid view' }).click();
  const card = page.getByRole('article', { name: titleOf(ipo) });
  await expect(card.getByText(/Closes in \d+m \d+s/)).toBeVisible();
  await page.clock.pauseAt(closeAt - 30_000);
  await expect(card.getByText('Closes in 30s')).toBeVisible();
  await expect(card.getByText(/Closes in/)).toHaveClass(/ipod-countdown--urgent/);
  await expect(card.getByRole('alert')).toContainText('Bidding closes in under 10 minutes.');
  await expect(card.getByLabel('IPO status: Open')).toBeVisible();
  const count = async (name: RegExp) => Number(/\((\d+)\)/.exec((await tab(page, name).textContent()) ?? '')?.[1]);
  const openBefore = await count(/^Open IPO/);
  const closedBefore = await count(/^Closed IPO/);

  await page.clock.runFor(29_000);
  await expect(card.getByText('Closes in 1s')).toBeVisible();
  await page.clock.runFor(1_000);
  await expect(card.getByLabel('IPO status: Closed')).toBeVisible();
  await expect(card.getByRole('button', { name: 'Apply Now' })).toHaveCount(0);
  await expect(card.getByText(/Closes in/)).toHaveCount(0);

  await page.clock.runFor(20_000);
  await expect(tab(page, /^Open IPO/)).toHaveText(`Open IPO (${openBefore - closingTogether})`);
  await expect(tab(page, /^Closed IPO/)).toHaveText(`Closed IPO (${closedBefore + closingTogether})`);
  await tab(page, /^Closed IPO/).click();
  await expect(page.getByRole('article', { name: titleOf(ipo) })).toBeVisible();
});

test('search, sort choices, list/grid switch and paging', async ({ page }) => {
  // Some twenty steps with a reload: on a machine shared by many runs this takes longer than one page's limit.
  test.setTimeout(60_000);
  const lists = await demoLists();
  await page.goto('/dashboard');
  await expect(tab(page, /^Open IPO/)).toHaveText(`Open IPO (${lists.open.length})`);

  const search = page.getByRole('searchbox', { name: 'Search IPOs' });
  await search.fill('nse');
  // "nse" finds the IPOs listed on NSE, those listed on both exchanges included.
  const onNse = (r: Json): boolean => /nse|both/i.test(String(r.exchange)) || titleOf(r).toLowerCase().includes('nse');
  const nse = lists.open.filter(onNse);
  await expect(page.getByRole('heading', { name: `Open IPO (${nse.length})` })).toBeVisible();
  if (nse.length > 0) {
    await expect(page.getByText(`Showing 1-${nse.length} of ${nse.length} IPOs (filtered by "nse")`)).toBeVisible();
    const names = await tableRows(page).getByRole('link', { name: /\(/ }).allTextContents();
    expect(names.sort()).toEqual(nse.map(titleOf).sort());
  }
  await search.fill('');

  const sort = page.getByRole('combobox', { name: 'Sort IPOs' });
  await expect(sort.locator('option')).toHaveText([
    'Sort: Default',
    'GMP %: High to Low',
    'GMP %: Low to High',
    'Issue Size: High to Low',
    'Issue Size: Low to High',
    'Price: High to Low',
    'Price: Low to High',
    'Closing: Soonest First',
    'Closing: Latest First',
  ]);
  await sort.selectOption({ label: 'Price: High to Low' });
  const byPrice = [...lists.open].sort((a, b) => Number(b.maxPrice ?? -Infinity) - Number(a.maxPrice ?? -Infinity));
  await expect(tableRows(page).first().getByRole('link')).toHaveText(titleOf(byPrice[0] as Json));
  await expect(page.getByRole('columnheader', { name: /Premium Rumour/ })).toHaveAttribute('aria-sort', 'none');
  await page.getByRole('button', { name: /Issue Size/ }).click();
  await expect(sort).toHaveValue('issueSize_desc');

  await tab(page, /^Closed IPO/).click();
  await expect(sort).toHaveValue('default');
  await expect(sort.locator('option')).toHaveText([
    'Sort: Default',
    'Issue Size: High to Low',
    'Issue Size: Low to High',
    'Price: High to Low',
    'Price: Low to High',
    'Listing Price: High to Low',
    'Listing Price: Low to High',
  ]);

  // Paging needs more than 25 closed IPOs: the closed read is answered with 30 copies of a demo record.
  const base = lists.closed[0] ?? lists.open[0] ?? {};
  const many = Array.from({ length: 30 }, (_, i) => ({ ...base, ipoId: 900_000 + i, id: 900_000 + i, symbol: `PAGE${i}`, name: `Paged ${i}` }));
  await routeLists(page, { open: lists.open, upcoming: lists.upcoming, closed: many });
  await page.reload();
  await tab(page, /^Closed IPO/).click();
  await expect(page.getByText('Showing 1-25 of 30 IPOs')).toBeVisible();
  await expect(page.getByText('Page 1 of 2')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Previous page' })).toBeDisabled();
  await page.getByRole('button', { name: 'Next page' }).click();
  await expect(page.getByText('Showing 26-30 of 30 IPOs')).toBeVisible();
  await expect(tableRows(page)).toHaveCount(5);
  await expect(page.getByRole('button', { name: 'Next page' })).toBeDisabled();

  await page.getByRole('button', { name: 'Grid view' }).click();
  await expect(page.getByRole('article')).toHaveCount(30);
  await expect(page.getByText(/^Showing/)).toHaveCount(0);
  await page.getByRole('button', { name: 'List view' }).click();
  await expect(page.getByText('Showing 1-25 of 30 IPOs')).toBeVisible();
});

test('every table cell holds its text, and the actions stay in view while the table scrolls sideways', async ({ page }) => {
  await page.goto('/dashboard');
  const wrap = page.locator('.ipod-table-wrap');
  for (const name of [/^Open IPO/, /^Closed IPO/]) {
    await tab(page, name).click();
    // The subscription multiples arrive after the rows; they are the longest figures of their column.
    await expect(tableRows(page).locator('td').filter({ hasText: /^\d+\.\d\dx/ }).first()).toBeVisible();
    const overflowing = await tableRows(page).evaluateAll((rows) =>
      rows.flatMap((row, r) => [...row.children].filter((cell) => cell.scrollWidth > cell.clientWidth).map((cell) => `row ${String(r)}: ${cell.textContent ?? ''}`)),
    );
    expect(overflowing).toEqual([]);
  }
  await wrap.evaluate((w) => w.scrollTo({ left: 0 }));
  const box = await wrap.boundingBox();
  const button = await tableRows(page).first().getByRole('button', { name: 'View More' }).boundingBox();
  expect(box && button && button.x + button.width <= box.x + box.width).toBe(true);
});

test('an outage says the service cannot be reached and the page stays usable', async ({ page }) => {
  await page.route('**/api/ipo/**', (route) => route.abort('connectionrefused'));
  await page.goto('/dashboard');
  await expect(page.getByText('Cannot reach the Vellora service')).toBeVisible();
  await expect(tab(page, /^Open IPO/)).toHaveText('Open IPO (0)');
  await tab(page, /^Closed IPO/).click();
  await expect(page.getByText('Cannot reach the Vellora service')).toBeVisible();
  await page.getByRole('searchbox', { name: 'Search IPOs' }).fill('abc');
  await expect(page.getByRole('searchbox', { name: 'Search IPOs' })).toHaveValue('abc');

  // Back in service: opening the page again reads the lists again.
  await page.unroute('**/api/ipo/**');
  await page.reload();
  await expect(tab(page, /^Open IPO/)).not.toHaveText('Open IPO (0)');
});

test('a record named with markup shows those characters and runs nothing', async ({ page }) => {
  const hostile = '<img src=x onerror=alert(1)>';
  const dialogs: string[] = [];
  page.on('dialog', (dialog) => {
    dialogs.push(dialog.message());
    void dialog.dismiss();
  });
  await routeLists(page, {
    open: [
      {
        ipoId: 990002,
        symbol: 'HOSTILE',
        name: hostile,
        exchange: hostile,
        status: 'Open',
        biddingStartDate: '2020-01-01',
        biddingEndDate: '2099-12-31',
        minPrice: 10,
        maxPrice: 12,
        minBidQuantity: 1000,
        logoUrl: 'javascript:alert(2)',
      },
    ],
  });
  await page.goto('/dashboard');
  await expect(page.getByRole('link', { name: `${hostile} (${hostile})` })).toBeVisible();
  await page.getByRole('button', { name: 'Grid view' }).click();
  await expect(page.getByRole('article', { name: `${hostile} (${hostile})` })).toBeVisible();
  await expect(page.locator('img[src="x"]')).toHaveCount(0);
  expect(dialogs).toEqual([]);
});

test('cards tilt toward the pointer, and not when the user prefers reduced motion', async ({ page }) => {
  const record = {
    ipoId: 990003,
    symbol: 'TILT',
    name: 'Tilt Ltd',
    exchange: 'NSE',
    status: 'Open',
    biddingStartDate: '2020-01-01',
    biddingEndDate: '2099-12-31',
    minPrice: 100,
    maxPrice: 120,
    gmp: { gmp_value: 25 },
  };
  await routeLists(page, { open: [record] });
  for (const reducedMotion of ['no-preference', 'reduce'] as const) {
    await page.emulateMedia({ reducedMotion });
    await page.goto('/dashboard');
    await page.getByRole('button', { name: 'Grid view' }).click();
    const card = page.getByRole('article', { name: 'Tilt Ltd (NSE)' });
    await expect(card.getByText('₹25 (20.83%)')).toBeVisible();
    const box = await card.boundingBox();
    if (!box) throw new Error('e2e: card has no box');
    await page.mouse.move(box.x + box.width * 0.9, box.y + box.height * 0.1);
    await page.mouse.move(box.x + box.width * 0.95, box.y + box.height * 0.05);
    const transform = await card.evaluate((el) => [el.style.transform, getComputedStyle(el).transform]);
    if (reducedMotion === 'reduce') {
      expect(transform).toEqual(['', 'none']);
    } else {
      expect(transform[0]).toMatch(/perspective\(900px\) rotateX\(.+deg\) rotateY\(.+deg\) translateY\(-4px\)/);
      // What is drawn: the entrance animation has let go of the transform.
      expect(transform[1]).toMatch(/^matrix3d\(/);
    }
  }
});
