// The allotment page against the local service's simulated registrar and its demo allotments: a family checked PAN
// by PAN with its progress, the summary, results and a two-sheet export; a registrar failure on the retry card and
// its retry; a PAN checked by hand; an administrator's all-users view.
import { readFileSync } from 'node:fs';
import type { Locator, Page } from '@playwright/test';
import readXlsxFile from 'read-excel-file/node';
import { adminMobile, apiCall, apiToken, expect, signIn, stack, test } from './fixtures';

const rohan = '9000000002';
const priya = '9000000003';
const suvarna = 'Suvarna Housing Finance Ltd (SUVARNAHFL)';
const ganga = 'Ganga Pipes and Fittings Ltd (GANGAPIPES)';

interface PanRow {
  pan: string;
  fullName: string;
  nickname: string | null;
}

async function familyPans(mobile: string): Promise<PanRow[]> {
  const token = await apiToken(mobile);
  const { status, body } = await apiCall(token, 'GET', 'Allotment/pans');
  expect(status).toBe(200);
  return body.data as PanRow[];
}

async function registrarFails(pans: string[]): Promise<void> {
  const answer = await fetch(`${stack.serviceOrigin}/__test/registrar-failures`, {
    method: 'PUT',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ pans }),
  });
  expect(answer.ok, await answer.text()).toBe(true);
}

/** Every text the progress card showed, kept by the page itself so that no short-lived state is missed. */
async function recordProgress(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const seen: string[] = [];
    (window as unknown as { progressSeen: string[] }).progressSeen = seen;
    new MutationObserver(() => {
      const text = document.querySelector('.allot-progress__head span')?.textContent ?? '';
      if (text && seen[seen.length - 1] !== text) seen.push(text);
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
}

async function progressSeen(page: Page): Promise<string[]> {
  return page.evaluate(() => (window as unknown as { progressSeen: string[] }).progressSeen);
}

/** Holds each per-PAN answer a little, as a remote registrar would take its time. */
async function slowRegistrar(page: Page): Promise<void> {
  await page.route('**/api/Allotment/fetch', async (route) => {
    await new Promise((resolve) => setTimeout(resolve, 60));
    await route.continue();
  });
}

/**
 * Closes a result dialog that also closes by its own timer: OK when it is still there, and either way it must be
 * gone (the click and the timer may meet, so a click that finds no dialog is fine).
 */
async function dismiss(dialog: Locator): Promise<void> {
  await dialog
    .getByRole('button', { name: 'OK' })
    .click({ timeout: 2000 })
    .catch(() => undefined);
  await expect(dialog).toBeHidden();
}

async function chooseIpo(page: Page, name: string): Promise<void> {
  await page.getByRole('button', { name: /Select IPO/ }).click();
  await page.getByRole('textbox', { name: 'Search IPO by name or symbol' }).fill(name.split(' ')[0] ?? name);
  await page.getByRole('radio', { name }).click();
}

function card(page: Page, name: string) {
  return page.getByTestId('allotment-card').filter({ has: page.locator('.allot-result__name', { hasText: name }) });
}

test('a family checked PAN by PAN: progress, a mix of results, summary, detail and a two-sheet export', async ({ page }) => {
  test.setTimeout(90_000);
  const pans = await familyPans(rohan);
  await page.setViewportSize({ width: 1000, height: 900 });
  await recordProgress(page);
  await slowRegistrar(page);
  await signIn(page, rohan);
  await page.goto('/allotment');
  await expect(page.getByRole('heading', { name: 'Allotment', exact: true })).toBeVisible();
  await expect(page.getByText('Select an IPO to check the Allotment')).toBeVisible();

  await chooseIpo(page, suvarna);
  // The summary closes by itself after a few seconds.
  const summary = page.getByRole('dialog', { name: 'Allotment Check Complete! 🎉' });
  await expect(summary).toBeVisible({ timeout: 20_000 });
  await expect(summary).toContainText(`Checked ${String(pans.length)} PAN(s).`);
  await expect(summary).toContainText('1 account(s) received allotment!');
  await expect(summary).toBeHidden({ timeout: 20_000 });

  const seen = await progressSeen(page);
  const first = pans[0];
  expect(seen[0]).toBe(`Checking PAN 1 of ${String(pans.length)} (${first?.nickname ? `${first.nickname} (${first.pan})` : String(first?.pan)})...`);
  for (let k = 1; k <= pans.length; k += 1) expect(seen.some((t) => t.startsWith(`Checking PAN ${String(k)} of ${String(pans.length)} (`))).toBe(true);

  await expect(page.getByRole('tab', { name: `All (${String(pans.length)})` })).toBeVisible();
  await expect(page.getByRole('tab', { name: 'Allotted (1)' })).toBeVisible();
  await expect(page.getByRole('tab', { name: `Not Allotted (${String(pans.length - 1)})` })).toBeVisible();
  // KFin is the registrar: its application numbers are shown.
  await expect(page.getByRole('region', { name: 'Registrar' })).toContainText('KFin Technologies Ltd (KARVY)');
  await expect(card(page, 'Rohan Mehta')).toContainText('Allotted');
  await expect(card(page, 'Rohan Mehta')).toContainText('App No 10100000001');
  await expect(card(page, 'Rohan Mehta')).toContainText('Congratulations! Shares allotted. 🎉');
  await expect(card(page, 'Leela Mehta')).toContainText('Not Allotted');
  await expect(card(page, 'Leela Mehta')).toContainText('Better luck next time.');
  await expect(card(page, 'Anjali Mehta')).toContainText('Application Not Found');
  // Allotted first, then not allotted, then not found.
  await expect(page.locator('.allot-result__name').first()).toHaveText('Rohan Mehta');
  await expect(page.locator('.allot-result__name').nth(1)).toHaveText('Leela Mehta');

  await page.getByRole('searchbox', { name: 'Search results' }).fill('leela');
  await expect(page.getByTestId('allotment-card')).toHaveCount(1);
  await page.getByRole('searchbox', { name: 'Search results' }).fill('');

  await card(page, 'Rohan Mehta').getByRole('checkbox', { name: 'Select Rohan Mehta' }).check();
  await card(page, 'Anjali Mehta').getByRole('checkbox', { name: 'Select Anjali Mehta' }).check();
  await expect(page.getByText('2 selected')).toBeVisible();
  const downloading = page.waitForEvent('download');
  await page.getByRole('button', { name: 'Export Selected (2)' }).click();
  const download = await downloading;
  expect(download.suggestedFilename()).toMatch(/^Allotment_Suvarna_Housing_Finance_Ltd__SUVARNAHFL__\d{4}-\d{2}-\d{2}\.xlsx$/);
  const sheets = await readXlsxFile(readFileSync(await download.path()));
  expect(sheets.map((s) => s.sheet)).toEqual(['Allotted', 'Not Allotted']);
  const headings = ['Status', 'Applicant Name', 'PAN', 'Application No.', 'Demat Account No.', 'Allotted Qty', 'Applied Qty', 'IPO Name', 'Reason'];
  expect(sheets[0]?.data[0]).toEqual(headings);
  expect(sheets[0]?.data.slice(1).map((r) => r.slice(0, 6).map(String))).toEqual([['Allotted', 'Rohan Mehta', 'AKRPM4821K', '10100000001', '1208160012345678', '214']]);
  expect(sheets[1]?.data.slice(1).map((r) => [r[0], r[1], r[2], r[4], r[5]].map(String))).toEqual([['Application Not Found', 'Anjali Mehta', 'BQTPM7315D', '—', '0']]);

  // The list view, and the cached results when the IPO is chosen again (no request).
  await page.getByRole('button', { name: 'List view' }).click();
  await expect(page.getByTestId('allotment-row').filter({ hasText: 'Leela Mehta' })).toContainText('NOT ALLOTTED');
  await expect(page.getByText(`Showing 1–${String(pans.length)} of ${String(pans.length)} records`)).toBeVisible();
  let fetches = 0;
  page.on('request', (r) => {
    if (r.url().includes('/api/Allotment/')) fetches += 1;
  });
  await chooseIpo(page, ganga);
  await expect(page.getByRole('dialog', { name: /Allotment Check Complete/ })).toBeVisible({ timeout: 20_000 });
  await dismiss(page.getByRole('dialog', { name: /Allotment Check Complete/ }));
  const afterGanga = fetches;
  expect(afterGanga).toBeGreaterThan(pans.length);
  await chooseIpo(page, suvarna);
  await expect(page.getByRole('tab', { name: 'Allotted (1)' })).toBeVisible();
  await expect(page.getByTestId('allotment-row').filter({ hasText: 'Rohan Mehta' })).toContainText('App No: 10100000001');
  expect(fetches).toBe(afterGanga);

  // A rejected application's reason and bid breakdown.
  await chooseIpo(page, ganga);
  const ishaan = page.getByTestId('allotment-row').filter({ hasText: 'Ishaan Mehta' });
  await expect(ishaan).toContainText('Demat account verification failed');
  await ishaan.getByRole('button', { name: 'View Details →' }).click();
  const detail = page.getByRole('dialog', { name: 'Ishaan Mehta' });
  await expect(detail).toContainText('Bid-wise Breakdown (1)');
  await expect(detail.getByTestId('bid-breakdown')).toContainText('rejected');
  // Another registrar: no application numbers anywhere.
  await expect(detail).not.toContainText('Application No.');
  await detail.getByRole('button', { name: 'Close' }).click();
  await expect(detail).toBeHidden();
});

test('a registrar failure goes to the retry card and Retry moves it into the results; a PAN checked by hand', async ({ page }) => {
  test.setTimeout(90_000);
  const pans = await familyPans(priya);
  const failing = pans.find((p) => p.pan === 'ADQPN2542W');
  expect(failing, 'the demo family has the not-allotted PAN').toBeTruthy();
  await signIn(page, priya);
  await page.goto('/allotment');
  await registrarFails(['ADQPN2542W']);
  try {
    await chooseIpo(page, ganga);
    const summary = page.getByRole('dialog', { name: 'Allotment Check Complete! 🎉' });
    await expect(summary).toBeVisible({ timeout: 20_000 });
    // Every PAN of the family counts, the one that failed too.
    await expect(summary).toContainText(`Checked ${String(pans.length)} PAN(s).`);
    await dismiss(summary);
  } finally {
    await registrarFails([]);
  }
  const retryCard = page.getByRole('region', { name: 'Allotment Not Retrieved' });
  await expect(retryCard).toContainText('⚠️ Allotment Not Retrieved (1)');
  await expect(retryCard).toContainText(String(failing?.fullName));
  await expect(page.getByRole('tab', { name: `All (${String(pans.length - 1)})` })).toBeVisible();
  await expect(page.getByRole('tab', { name: 'Not Allotted (1)' })).toHaveCount(0);

  await page.getByRole('button', { name: 'List view' }).click();
  await retryCard.getByRole('button', { name: 'Retry' }).click();
  await expect(retryCard).toBeHidden();
  await expect(page.getByRole('tab', { name: `All (${String(pans.length)})` })).toBeVisible();
  await expect(page.getByTestId('allotment-row').filter({ hasText: String(failing?.fullName) })).toContainText('NOT ALLOTTED');

  // By hand: the field takes capitals, refuses a short or masked PAN, and finds another family's allotment.
  const field = page.getByRole('textbox', { name: 'PAN to check' });
  const check = page.getByRole('button', { name: 'Check Allotment' });
  await field.fill('abcde1234');
  await expect(field).toHaveValue('ABCDE1234');
  await expect(check).toBeDisabled();
  await field.fill('abcde1234f');
  await expect(field).toHaveValue('ABCDE1234F');
  await expect(check).toBeEnabled();
  await check.click();
  const none = page.getByRole('dialog', { name: 'No Application Found' });
  await expect(none).toContainText('No application was found for PAN ABCDE1234F in this IPO.');
  await dismiss(none);
  await expect(page.getByRole('alert').filter({ hasText: 'No application was found for PAN ABCDE1234F in this IPO.' })).toBeVisible();

  await field.fill('DJMPM8842A');
  await check.click();
  const found = page.getByRole('dialog', { name: 'Allotment Found! 🎉' });
  await expect(found).toContainText(`Great news! PAN DJMPM8842A has been alloted 49 share(s) of ${ganga}.`);
  await dismiss(found);
  await expect(field).toHaveValue('');
  // Not this family's PAN: the registrar's public view only, the name masked.
  const typed = page.getByTestId('allotment-row').filter({ hasText: 'DJMPM8842A' });
  await expect(typed).toContainText('ALLOTTED');
  await expect(typed).toContainText('K**** M****');
  await field.fill('DJMPM8842A');
  await check.click();
  await expect(page.getByText('This PAN has already been checked — see it in the results below.')).toBeVisible();
});

test("an administrator sees every user's results of an IPO from one request, without a summary", async ({ page }) => {
  test.setTimeout(90_000);
  await signIn(page, adminMobile);
  await page.goto('/allotment');
  await expect(page.getByRole('button', { name: 'Filter by User' })).toHaveAttribute('title', 'Filter allotment data by user');
  await page.getByRole('button', { name: 'Filter by User' }).click();
  await page.getByRole('radio', { name: /All Data/ }).click();
  await expect(page.getByText('Showing allotment data for:')).toContainText('All Users');
  await expect(page.getByRole('button', { name: 'Reset to My Data' })).toHaveAttribute('title', 'Reset to My Data');
  let bulk = 0;
  page.on('request', (r) => {
    if (r.url().includes('/api/Allotment/fetch')) bulk += 1;
  });
  await chooseIpo(page, ganga);
  await expect(page.getByRole('tab', { name: /Allotted \([1-9]\d*\)/ }).first()).toBeVisible();
  await expect(page.getByText(/Priya Nair|Kabir Mehta/).first()).toBeVisible();
  expect(bulk).toBe(1);
  await expect(page.getByRole('dialog', { name: /Allotment Check Complete/ })).toHaveCount(0);
});
