// The IPO catalogue pages against the local service: an administrator creates an IPO and sees it on the
// dashboard, edits it (a blanked field clears), sets its GMP (card and trend follow) and syncs from the demo feed;
// sets the application counter, which numbers the next bid; on a closed IPO with a bid, sets the listing price and
// marks the allotment out (the bidder hears of it); an ordinary user gets the permission text and 403 from every
// write.
import type { Page } from '@playwright/test';
import {
  accountSeed,
  adminMobile,
  apiCall,
  apiToken,
  createAccount,
  createIpo,
  expect,
  freshIsin,
  freshSymbol,
  indiaDay,
  placeBid,
  signIn,
  stack,
  test,
  uniqueMobile,
} from './fixtures';

type Json = Record<string, unknown>;

async function findRecord(symbol: string): Promise<Json | undefined> {
  for (const path of ['ipo/CurrentUpcomingIPO?limit=100&status=Open', 'ipo/CurrentUpcomingIPO?limit=100&status=Upcoming', 'ipo/ClosedIPO?limit=100']) {
    const answer = (await (await fetch(stack.apiUrl(path), { headers: { Accept: '*/*' } })).json()) as { data?: { ipos?: Json[] } | Json[] };
    const list = Array.isArray(answer.data) ? answer.data : (answer.data?.ipos ?? []);
    const found = list.find((r) => r.symbol === symbol);
    if (found) return found;
  }
  return undefined;
}

async function pickIpo(page: Page, symbol: string, name: string): Promise<void> {
  await page.getByRole('button', { name: 'Select IPO' }).click();
  await page.getByRole('searchbox', { name: 'Search IPOs' }).fill(symbol.toLowerCase());
  await page.getByRole('radio', { name: `${name} (${symbol})` }).click();
  await expect(page.getByRole('button', { name: 'Select IPO' })).toContainText(`${name} (${symbol})`);
}

const main = (page: Page) => page.getByRole('main');
// The form's success line (the list's loader is a status too while the list reloads).
const saved = (page: Page) => main(page).locator('p[role="status"]');
// A required field's label ends in a star the accessible name leaves out.
const field = (page: Page, label: string) =>
  main(page).getByLabel(new RegExp(`^${label.replace(/[()]/g, '\\$&')}( \\*)?$`));

test('an administrator creates, edits, prices and numbers an IPO', async ({ page }) => {
  test.setTimeout(180_000);
  const symbol = freshSymbol('NEW');
  const name = `${symbol} Foods`;
  await signIn(page, adminMobile);

  // Create.
  await page.goto('/admin/edit-ipo');
  await expect(main(page)).toContainText('Choose an IPO to view or edit details.');
  await main(page).getByRole('button', { name: 'Create new IPO' }).click();
  const values: [string, string][] = [
    ['Image URL', 'https://cdn.example.in/new-foods.png'],
    ['Symbol Name', symbol],
    ['IPO Name', name],
    ['Issuer Name', 'New Foods Holdings'],
    ['Registrar Name', 'KFin Technologies'],
    ['Bidding Start Date', indiaDay(-1)],
    ['Bidding End Date', indiaDay(2)],
    ['Allotment Date', indiaDay(3)],
    ['Lot Size', '100'],
    ['Min Price', '118'],
    ['Max Price', '125'],
    ['Face Value', '10'],
    ['Min Bid Quantity', '100'],
    ['ISIN Number', 'INE002A01019'],
    ['DRHF File URL', 'https://docs.example.in/drhp.pdf'],
  ];
  for (const [label, value] of values) await field(page, label).fill(value);
  await main(page).getByRole('button', { name: 'Save' }).click();
  await expect(main(page).getByRole('alert')).toHaveText('ISIN Number must be 12 characters with a valid check digit.');
  await field(page, 'ISIN Number').fill(freshIsin());
  await field(page, 'Lot Size').fill('0');
  await main(page).getByRole('button', { name: 'Save' }).click();
  await expect(main(page).getByRole('alert')).toHaveText('Lot Size must be a whole number of at least 1.');
  await field(page, 'Lot Size').fill('100');
  await main(page).getByRole('button', { name: 'Save' }).click();
  await expect(saved(page)).toHaveText('IPO created successfully.');
  await expect(field(page, 'Symbol Name')).toHaveValue('');

  // On the dashboard, open by its dates.
  await page.goto('/dashboard');
  await page.getByRole('button', { name: 'Grid view' }).click();
  const card = page.getByRole('article', { name: `${name} (NSE)` });
  await expect(card.getByRole('status', { name: 'IPO status: Open' })).toBeVisible();

  // Edit: a new upper price, the allotment date and the document address blanked.
  await page.goto('/admin/edit-ipo');
  await pickIpo(page, symbol, name);
  await expect(field(page, 'Bidding Start Date')).toHaveValue(indiaDay(-1));
  await expect(field(page, 'Allotment Date')).toHaveValue(indiaDay(3));
  await field(page, 'Max Price').fill('130');
  await field(page, 'Allotment Date').fill('');
  await field(page, 'DRHF File URL').fill('');
  await main(page).getByRole('button', { name: 'Save' }).click();
  await expect(saved(page)).toHaveText('IPO updated successfully.');
  const edited = await findRecord(symbol);
  expect(edited).toMatchObject({ maxPrice: 130, issuer: 'New Foods Holdings', biddingEndDate: `${indiaDay(2)}T15:30:00` });
  expect(edited?.allotmentDate).toBeUndefined();
  expect(edited?.doc_DRHF_File).toBeUndefined();

  // No GMP and no trend yet on the detail page.
  await page.goto(`/details/${symbol}`);
  await expect(page.getByTestId('gmp-block')).toContainText('Awaiting data');
  await expect(page.getByRole('button', { name: /^trend/ })).toHaveCount(0);

  // GMP 25: the card shows it and the trend has its point.
  await page.goto('/admin/gmp');
  await pickIpo(page, symbol, name);
  await field(page, 'GMP Price').fill('25');
  await main(page).getByRole('button', { name: 'Save' }).click();
  await expect(saved(page)).toHaveText('GMP price saved successfully.');
  await page.goto('/dashboard');
  await page.getByRole('button', { name: 'Grid view' }).click();
  await expect(page.getByRole('article', { name: `${name} (NSE)` }).getByText('₹25 (19.23%)')).toBeVisible();
  await page.goto(`/details/${symbol}`);
  await page.getByRole('button', { name: /^trend/ }).click();
  await expect(page.getByRole('dialog', { name: 'GMP trend' })).toContainText('Only 1 data point (₹25)');

  // The demo feed does not quote this IPO; a sync of all updates the quoted ones and skips the rest.
  await page.goto('/admin/gmp');
  await pickIpo(page, symbol, name);
  await main(page).getByRole('button', { name: 'Sync from Market' }).click();
  await expect(main(page).getByRole('alert')).not.toBeEmpty();
  await expect(field(page, 'GMP Price')).toHaveValue('');
  await main(page).getByRole('button', { name: 'Sync All GMP' }).click();
  await page.getByRole('dialog', { name: 'Sync All GMP?' }).getByRole('button', { name: 'Yes, Sync All' }).click();
  const done = page.getByRole('dialog', { name: 'GMP Sync Complete' });
  await expect(done).toContainText(/IPOs checked: \d+/);
  const text = (await done.textContent()) ?? '';
  const figure = (label: string) => Number(new RegExp(`${label}: (\\d+)`).exec(text)?.[1] ?? -1);
  expect(figure('Updated')).toBeGreaterThan(0);
  expect(figure('Skipped \\(no feed match\\)')).toBeGreaterThan(0);
  expect(figure('IPOs checked')).toBe(figure('Updated') + figure('Skipped \\(no feed match\\)'));
  await done.getByRole('button', { name: 'OK' }).click();

  // Deleted from the edit page: it leaves the list.
  await page.goto('/admin/edit-ipo');
  await pickIpo(page, symbol, name);
  await main(page).getByRole('button', { name: 'Delete' }).click();
  await main(page).getByRole('button', { name: 'Yes, delete' }).click();
  await expect(saved(page)).toHaveText('IPO deleted successfully.');
  expect(await findRecord(symbol)).toBeUndefined();
});

test('on a closed IPO with a bid: listing price, and allotment out the bidder hears of', async ({ page }) => {
  test.setTimeout(60_000);
  const admin = await apiToken(adminMobile);
  const ipo = await createIpo(admin);
  const bidderMobile = uniqueMobile();
  const bidder = await apiToken(bidderMobile);
  const account = await createAccount(bidder, accountSeed(Math.floor(Math.random() * 5000) + 300));
  await placeBid(bidder, ipo.ipoId, account.id, 100, 150);
  // Bidding has since closed.
  const closed = await apiCall(admin, 'PUT', `ipo/${String(ipo.ipoId)}`, {
    biddingStartDate: `${indiaDay(-9)}T09:15:00`,
    biddingEndDate: `${indiaDay(-7)}T15:30:00`,
  });
  expect(closed.status, JSON.stringify(closed.body)).toBe(200);

  await signIn(page, adminMobile);
  await page.goto('/admin/gmp');
  await page.getByRole('tab', { name: /^Closed IPO/ }).click();
  await pickIpo(page, ipo.symbol, ipo.name);
  await field(page, 'Listing Price').fill('-1');
  await main(page).getByRole('button', { name: 'Save' }).click();
  await expect(main(page).getByRole('alert')).toHaveText('Invalid listing price.');
  await field(page, 'Listing Price').fill('171');
  await main(page).getByRole('button', { name: 'Save' }).click();
  await expect(saved(page)).toHaveText('Listing price saved successfully.');
  expect(await findRecord(ipo.symbol)).toMatchObject({ listingPrice: 171, listingPrice_Percentage: 14 });

  await page.goto('/admin/allotment-out');
  await expect(page.getByRole('tab', { name: /^Closed IPO/ })).toHaveAttribute('aria-selected', 'true');
  await pickIpo(page, ipo.symbol, ipo.name);
  await expect(field(page, 'Registrar Name')).toHaveValue('KFin Technologies');
  await expect(field(page, 'Mark allotment as OUT (results published)')).toBeChecked();
  await field(page, 'Registrar ID').fill(' 11921 ');
  await main(page).getByRole('button', { name: 'Save' }).click();
  await expect(saved(page)).toHaveText('Allotment marked as out.');
  await expect(field(page, 'Registrar ID')).toHaveValue('');
  const heard = await apiCall(bidder, 'GET', 'Notifications');
  expect(JSON.stringify(heard.body)).toContain(`Allotment for ${ipo.name} is out`);

});

/** Milliseconds from now to the next weekday quarter hour between 10:15 and 16:00 in India (now, if inside). */
function toNextBiddingWindow(): number {
  const india = 330 * 60_000;
  const now = Date.now();
  for (let t = now; t < now + 8 * 86_400_000; t += 15 * 60_000) {
    const wall = new Date(t + india);
    const hour = wall.getUTCHours() + wall.getUTCMinutes() / 60;
    if (wall.getUTCDay() >= 1 && wall.getUTCDay() <= 5 && hour >= 10.25 && hour < 16) return t - now;
  }
  throw new Error('e2e: no bidding window within a week');
}

test('the application counter set on its page numbers the next bid', async ({ page, serviceClock }) => {
  test.setTimeout(90_000);
  const admin = await apiToken(adminMobile);
  // Open until well past the next bidding window, weekends included.
  const ipo = await createIpo(admin, { biddingEndDate: `${indiaDay(5)}T15:30:00` });
  await signIn(page, adminMobile);
  await page.goto('/admin/application-counter');
  await expect(main(page)).toContainText('Creates the counter if it does not exist yet, otherwise updates it.');
  await pickIpo(page, ipo.symbol, ipo.name);
  await expect(main(page)).toContainText('No existing counter found for this IPO. It will be created on save.');
  await field(page, 'Next Value').fill('130888650');
  await main(page).getByRole('button', { name: 'Save' }).click();
  await expect(saved(page)).toHaveText('Application counter created successfully.');
  await pickIpo(page, ipo.symbol, ipo.name);
  await expect(field(page, 'Next Value')).toHaveValue('130888650');

  const bidder = await apiToken(uniqueMobile());
  const account = await createAccount(bidder, accountSeed(Math.floor(Math.random() * 5000) + 12_000));
  await placeBid(bidder, ipo.ipoId, account.id, 100, 150);
  // The exchange sends the bid at the next bidding window and draws its number then.
  await serviceClock(toNextBiddingWindow());
  const bids = await apiCall(bidder, 'GET', `Bids?ipoId=${String(ipo.ipoId)}`);
  expect(bids.status).toBe(200);
  expect(JSON.stringify(bids.body)).toMatch(/"nseApplicationNumber":"?130888650"?/);
});

test('an ordinary user gets the permission text on the catalogue pages and 403 from every write', async ({ page }) => {
  test.setTimeout(60_000);
  const mobile = uniqueMobile();
  await signIn(page, mobile);
  for (const path of ['/admin/edit-ipo', '/admin/gmp', '/admin/allotment-out', '/admin/application-counter']) {
    await page.goto(path);
    await expect(page.getByText('You do not have permission to access this page.')).toBeVisible();
    await expect(main(page).getByRole('button', { name: 'Select IPO' })).toHaveCount(0);
  }
  const user = await apiToken(mobile);
  const admin = await apiToken(adminMobile);
  const target = await createIpo(admin);
  const id = String(target.ipoId);
  const writes: [string, string, unknown][] = [
    ['POST', 'ipo', { symbol: 'NOPE' }],
    ['PUT', `ipo/${id}`, { name: 'Taken over' }],
    ['DELETE', `ipo/${id}`, undefined],
    ['PATCH', `Gmp/${id}/gmp`, { gmpValue: 99, gmpSource: 'Admin' }],
    ['PATCH', `Gmp/${id}/listing-price`, { listingPrice: 1 }],
    ['POST', 'Gmp/sync-all', undefined],
    ['POST', `Gmp/${id}/sync`, undefined],
    ['POST', 'ipo/admin/allotment-out', { is_allotment_out: true, ipoId: target.ipoId, registrarId: '1' }],
    ['GET', `ipo/admin/application-counter?ipoid=${id}`, undefined],
    ['POST', 'ipo/admin/application-counter', { ipoId: target.ipoId, nextValue: 5 }],
  ];
  for (const [method, path, body] of writes) {
    expect((await apiCall(user, method, path, body)).status, `${method} ${path}`).toBe(403);
  }
  expect(await findRecord(target.symbol)).toMatchObject({ name: target.name });
});
