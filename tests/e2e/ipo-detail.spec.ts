// The IPO detail page against the local service: opened by its address, kept over a reload, the subscription
// card's views, service texts drawn as text, and the administrator delete (a routed answer, and the service refusing
// to delete an IPO that has bids).
import type { Page, Route } from '@playwright/test';
import { accountSeed, adminMobile, apiCall, apiToken, createAccount, createIpo, expect, placeBid, signIn, stack, test, uniqueMobile } from './fixtures';

type Json = Record<string, unknown>;

function listOf(body: unknown): Json[] {
  if (Array.isArray(body)) return body as Json[];
  const b = (body ?? {}) as Json;
  if (Array.isArray(b.ipos)) return b.ipos as Json[];
  const data = b.data as Json | Json[] | undefined;
  if (data && !Array.isArray(data) && Array.isArray(data.ipos)) return data.ipos as Json[];
  return Array.isArray(data) ? data : [];
}

async function getJson(relative: string): Promise<unknown> {
  const answer = await fetch(stack.apiUrl(relative), { headers: { Accept: '*/*' } });
  expect(answer.ok, relative).toBe(true);
  return answer.json();
}

/** An open demo IPO whose subscription object has a day-wise list, so every view has content. */
async function openIpoWithSubscription(): Promise<{ symbol: string; name: string }> {
  const open = listOf(await getJson('ipo/CurrentUpcomingIPO?limit=100&status=Open'));
  for (const record of open) {
    const sub = (await getJson(`ipo/${String(record.ipoId)}/subscription`)) as { data?: Json | null };
    const days = sub.data?.daywiseSubscription;
    if (Array.isArray(days) && days.length > 0 && typeof record.symbol === 'string') {
      return { symbol: record.symbol, name: String(record.name) };
    }
  }
  throw new Error('e2e: the demo data has no open IPO with day-wise subscription figures');
}

test('opens /details/<symbol> directly and after a reload', async ({ page }) => {
  const ipo = await openIpoWithSubscription();
  await page.goto(`/details/${ipo.symbol.toLowerCase()}`);
  await expect(page.getByRole('heading', { level: 1, name: ipo.name })).toBeVisible();
  await expect(page.getByText(`Symbol: ${ipo.symbol}`)).toBeVisible();
  await expect(page).toHaveTitle(`${ipo.name} IPO Details - Vellora`);
  await expect(page.getByRole('button', { name: 'Apply for this IPO' })).toBeVisible();

  await page.reload();
  await expect(page.getByRole('heading', { level: 1, name: ipo.name })).toBeVisible();
  await expect(page.getByRole('region', { name: 'Subscription Status' })).toBeVisible();

  await page.getByRole('button', { name: /View Details/ }).click();
  await expect(page).toHaveURL(/\/dashboard$/);
});

test('the subscription card shows the chance panel and its three views', async ({ page }) => {
  const ipo = await openIpoWithSubscription();
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(`/details/${ipo.symbol}`);
  const card = page.getByRole('region', { name: 'Subscription Status' });
  await expect(card.getByText('Retail Allotment Chance')).toBeVisible();
  await expect(card.getByText(/^Updated \d{1,2} [A-Z][a-z]{2} \d{4}, \d{1,2}:\d{2} (am|pm)$/)).toBeVisible();
  await expect(card.getByText('Category Breakdown', { exact: true })).toHaveAttribute('aria-selected', 'true');

  await card.getByRole('tab', { name: 'Day-wise Trend' }).click();
  await expect(card.getByText('Day 1', { exact: true }).first()).toBeVisible();
  await card.getByRole('button', { name: 'Table' }).click();
  await expect(card.getByRole('columnheader', { name: 'Applications' })).toBeVisible();

  await card.getByRole('tab', { name: 'Detailed Numbers' }).click();
  await expect(card.getByRole('columnheader', { name: 'Offered' })).toBeVisible();
  await card.getByRole('button', { name: '₹ Crores' }).click();
  await expect(card.getByRole('columnheader', { name: 'Demand (₹ Cr)' })).toBeVisible();
  await card.getByRole('button', { name: 'By Applications' }).click();
  await expect(card.getByRole('columnheader', { name: 'Reserved' })).toBeVisible();
  await expect(card.getByText('Data accuracy notice:')).toBeVisible();
});

const hostile = '<img src=x onerror=alert(1)>';

async function routeHostileIpo(page: Page): Promise<void> {
  const record = {
    ipoId: 990001,
    id: 990001,
    symbol: 'HOSTILE',
    name: hostile,
    registrar: hostile,
    aboutCompany: hostile,
    strengthsJson: JSON.stringify([hostile]),
    risksJson: JSON.stringify([hostile]),
    status: 'Open',
    subType: 'MainBoard',
    exchange: 'NSE',
    lotSize: 13,
    minPrice: 1100,
    maxPrice: 1150,
    biddingStartDate: '2020-01-01',
    biddingEndDate: '2099-12-31',
  };
  const json = (route: Route, body: unknown) =>
    route.fulfill({
      status: 200,
      contentType: 'application/json',
      headers: { 'Access-Control-Allow-Origin': '*' },
      body: JSON.stringify(body),
    });
  await page.route('**/api/ipo/CurrentUpcomingIPO*', (route) => {
    const status = new URL(route.request().url()).searchParams.get('status');
    return json(route, { success: true, data: status === 'Open' ? [record] : [] });
  });
  await page.route('**/api/ipo/ClosedIPO*', (route) => json(route, { success: true, data: [] }));
  await page.route('**/api/ipo/IpoDetail*', (route) =>
    json(route, { success: true, data: { promoters: [hostile], sourcesFound: [hostile] } }),
  );
  await page.route('**/api/ipo/990001/subscription', (route) =>
    json(route, {
      success: true,
      data: {
        isLive: true,
        summary: { totalTimes: 1, retailAllotmentChance: { chanceLevel: 'LOW', ratioText: hostile } },
        sharesBreakup: [{ category: hostile, offered: 1, applied: 1, times: 1 }],
      },
    }),
  );
}

test('service texts are drawn as text and run nothing', async ({ page }) => {
  const dialogs: string[] = [];
  page.on('dialog', (dialog) => {
    dialogs.push(dialog.message());
    void dialog.dismiss();
  });
  await routeHostileIpo(page);
  await page.goto('/details/HOSTILE');

  await expect(page.getByRole('heading', { level: 1, name: hostile })).toBeVisible();
  await expect(page.getByText(`Registrar: ${hostile}`)).toBeVisible();
  await expect(page.getByRole('region', { name: 'About the Company' }).getByText(hostile)).toBeVisible();
  await expect(page.getByRole('region', { name: 'Strengths & Risks' }).getByText(hostile)).toHaveCount(2);
  await expect(page.getByRole('region', { name: 'Promoters & Lead Managers' }).getByText(hostile)).toBeVisible();
  await expect(page.getByTestId('allotment-chance').getByText(hostile)).toBeVisible();
  await expect(page.locator('img[src="x"]')).toHaveCount(0);
  expect(dialogs).toEqual([]);
});

test('an administrator deletes an IPO after confirming and returns to the dashboard', async ({ page }) => {
  await routeHostileIpo(page);
  let deleted = '';
  await page.route('**/api/ipo/990001', (route) => {
    if (route.request().method() !== 'DELETE') return route.fallback();
    deleted = route.request().url();
    return route.fulfill({ status: 204, headers: { 'Access-Control-Allow-Origin': '*' }, body: '' });
  });
  await signIn(page, adminMobile);
  await page.goto('/details/HOSTILE');

  await page.getByRole('button', { name: 'Delete IPO' }).click();
  const dialog = page.getByRole('dialog', { name: 'Delete IPO?' });
  await expect(dialog).toContainText(`Are you sure you want to delete "${hostile}"? This action cannot be undone.`);
  await dialog.getByRole('button', { name: 'Cancel' }).click();
  await expect(dialog).toBeHidden();
  expect(deleted).toBe('');

  await page.getByRole('button', { name: 'Delete IPO' }).click();
  await page.getByRole('dialog', { name: 'Delete IPO?' }).getByRole('button', { name: 'Delete' }).click();
  await expect(page).toHaveURL(/\/dashboard$/);
  expect(deleted).toMatch(/\/api\/ipo\/990001$/);
});

test('a delete the service refuses shows the service message and the page stays', async ({ page }) => {
  test.setTimeout(60_000);
  const admin = await apiToken(adminMobile);
  const ipo = await createIpo(admin);
  const bidder = await apiToken(uniqueMobile());
  const account = await createAccount(bidder, accountSeed(Math.floor(Math.random() * 5000) + 6000));
  await placeBid(bidder, ipo.ipoId, account.id, 100, 150);
  await signIn(page, adminMobile);
  await page.goto(`/details/${ipo.symbol}`);
  await page.getByRole('button', { name: 'Delete IPO' }).click();
  const deleted = page.waitForResponse((answer) => answer.request().method() === 'DELETE');
  await page.getByRole('dialog', { name: 'Delete IPO?' }).getByRole('button', { name: 'Delete' }).click();
  const answer = await deleted;
  // An IPO with bids stays, or its bids would vanish from their owners' lists.
  expect(answer.status()).toBe(409);
  await expect(page.getByRole('alert').filter({ hasText: 'IPO has bids' })).toBeVisible();
  await expect(page).toHaveURL(new RegExp(`/details/${ipo.symbol}$`));
  await expect(page.getByRole('heading', { level: 1, name: ipo.name })).toBeVisible();
  const still = await apiCall(admin, 'GET', `ipo/IpoDetail?symbol=${ipo.symbol}`);
  expect(still.status).toBe(200);
});
