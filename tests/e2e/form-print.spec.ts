// The form-print page against the local service: open IPOs and the user's accounts as choices (an account
// without bank details listed but not choosable), forms for two accounts, one PDF and the ZIP of every form read
// back with pdftotext, masked values on screen and true values on paper, editing a form, search.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import type { Download, Page } from '@playwright/test';
import { unzipSync } from 'fflate';
import { rupeesInWords } from '../../portal/forms/rules/amountWords';
import { accountSeed, apiCall, apiToken, createAccount, expect, signIn, test, uniqueMobile } from './fixtures';

const cdsl = accountSeed(11, {
  fullName: 'Meera Iyer',
  paN_Base64: 'ABMPI4321K',
  clientId_Base64: '1208160012345678',
  bankName: 'HDFC Bank',
  bankIFSC: 'HDFC0000408',
  bankAccountNumber: '50100012345678',
});
const nsdl = accountSeed(12, {
  fullName: 'Kabir Rao',
  depositoryType: 'NSDL',
  paN_Base64: 'BKRPR5678L',
  dpId_Base64: 'IN301348',
  clientId_Base64: '20481632',
  upI_Base64: 'kabir.12@okicici',
  bankName: 'State Bank of India',
  bankIFSC: 'SBIN0000300',
  bankAccountNumber: '30112233445',
});
const noBank = accountSeed(13, { fullName: 'Tara Das', paN_Base64: 'CTDPD1111M', clientId_Base64: '1208160099990001' });

interface OpenIpo {
  name: string;
  symbol: string;
  isin: string;
  lotSize: number;
  maxPrice: number;
}

/** The open IPOs as the service lists them. */
async function openIpos(token: string): Promise<OpenIpo[]> {
  const { body } = await apiCall(token, 'GET', 'ipo/CurrentUpcomingIPO?limit=100&status=Open');
  const data = body.data as { ipos?: OpenIpo[] } | OpenIpo[] | undefined;
  return Array.isArray(body) ? (body as unknown as OpenIpo[]) : Array.isArray(data) ? data : (data?.ipos ?? (body.ipos as OpenIpo[] | undefined) ?? []);
}

let scratch = '';
test.beforeAll(() => {
  scratch = mkdtempSync(path.join(os.tmpdir(), 'vellora-e2e-forms-'));
});
test.afterAll(() => rmSync(scratch, { recursive: true, force: true }));

function pdfText(bytes: Uint8Array, name: string): string {
  const file = path.join(scratch, name);
  writeFileSync(file, bytes);
  // Without -layout the words of one box come out in order, one box after another.
  return execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ');
}

async function downloaded(page: Page, click: () => Promise<void>): Promise<{ download: Download; bytes: Buffer }> {
  const [download] = await Promise.all([page.waitForEvent('download'), click()]);
  return { download, bytes: readFileSync(await download.path()) };
}

test('forms for two accounts: rows, one PDF and the bulk ZIP with the true values', async ({ page }) => {
  // One long flow (sign-in, two screens, three documents read back) on a machine shared by many runs.
  test.setTimeout(90_000);
  const mobile = uniqueMobile();
  const token = await apiToken(mobile);
  for (const seed of [cdsl, nsdl, noBank]) await createAccount(token, seed);
  const ipos = (await openIpos(token)).filter((i) => i.lotSize > 0 && i.maxPrice > 0);
  expect(ipos.length, 'the demo catalogue has an open IPO').toBeGreaterThan(0);

  // Confidential mode on: names and PANs are masked on screen, never on the printed form.
  await page.addInitScript(() =>
    localStorage.setItem(
      'confidentialModePrefs',
      JSON.stringify({ enabled: true, fields: { name: true, pan: true, demat: true, upi: true }, revealEnabled: true, autoHideSeconds: 10 }),
    ),
  );
  await signIn(page, mobile);
  await page.goto('/form-print');
  await expect(page.getByRole('heading', { name: 'IPO Form Print' })).toBeVisible();
  await expect(page.getByText("You don't have any Form to Download")).toBeVisible();
  await expect(page.getByRole('button', { name: 'Bulk Download' })).toBeDisabled();
  await page.getByRole('button', { name: 'Create IPO Form' }).click();

  await expect(page.getByRole('heading', { name: 'Form Details' })).toBeVisible();
  // The first IPO of the list that can be chosen, and its catalogue record.
  await page.getByRole('button', { name: 'Select IPO', exact: true }).click();
  const radio = page.getByRole('radio').and(page.locator(':enabled')).first();
  const label = (await page.locator('label.fp-choice__option', { has: radio }).first().innerText()).split('\n')[0] ?? '';
  const ipo = ipos.find((i) => label === i.name || label === `${i.name} (${i.symbol})`);
  expect(ipo, `an open IPO named "${label}"`).toBeDefined();
  if (!ipo) return;
  await radio.click();

  await page.getByRole('button', { name: 'Select Category', exact: true }).click();
  await expect(page.getByRole('radio', { name: /Prospectus/ })).toBeDisabled();
  await page.getByRole('radio', { name: /Application Form/ }).click();

  await page.getByRole('button', { name: 'Select Account', exact: true }).click();
  const accounts = page.getByRole('group', { name: 'Select Account' });
  const unusable = accounts.locator('label').filter({ hasText: 'No bank details' });
  await expect(unusable).toContainText('T*** D** (CT*****11M)');
  await expect(unusable.getByRole('checkbox')).toBeDisabled();
  await accounts.getByRole('checkbox', { name: 'Select All' }).check();
  await expect(page.getByRole('button', { name: 'Select Account', exact: true })).toContainText('2 accounts selected');
  await page.keyboard.press('Escape');
  await expect(page.locator('.fp-table tbody tr')).toHaveCount(2);

  const pricePaise = Math.round(ipo.maxPrice * 100);
  const lotPaise = ipo.lotSize * pricePaise;
  // One lot is a UPI-sized bid; enough lots to pass ₹5,00,000 is a form's work.
  await page.getByPlaceholder('Number of lots').fill('1');
  if (lotPaise <= 5_00_000_00) await expect(page.getByRole('note')).toContainText('a UPI bid is simpler');
  const lots = Math.floor(5_20_000_00 / lotPaise) + 1;
  await page.getByPlaceholder('Number of lots').fill(String(lots));
  const qty = lots * ipo.lotSize;
  const words = rupeesInWords(qty * pricePaise);
  await expect(page.getByPlaceholder('Total quantity')).toHaveValue(String(qty));
  await expect(page.getByText(words)).toBeVisible();
  await expect(page.getByRole('note')).toHaveCount(0);
  await page.getByRole('button', { name: 'Submit' }).click();

  const rows = page.getByTestId('form-row');
  await expect(rows).toHaveCount(2);
  await expect(page.getByText('Showing 2 of 2 IPOs')).toBeVisible();
  const meera = rows.filter({ hasText: 'M**** I***' });
  await expect(meera).toContainText('AB*****21K');
  await expect(meera).toContainText(String(qty));
  await expect(page.locator('.fp-table')).not.toContainText('ABMPI4321K');

  const single = await downloaded(page, () => meera.getByRole('button', { name: /Download form/ }).click());
  expect(single.download.suggestedFilename()).toMatch(/\.pdf$/);
  expect(single.download.suggestedFilename()).not.toContain('ABMPI4321K');
  const text = pdfText(single.bytes, 'single.pdf');
  for (const value of ['Meera Iyer', 'ABMPI4321K', 'CDSL', '12081600', '12345678', '1208160012345678', 'HDFC0000408', '50100012345678', 'HDFC Bank', ipo.name, String(qty), words]) {
    expect(text, value).toContain(value);
  }
  if (ipo.isin) expect(text).toContain(ipo.isin);
  expect(text).toContain('Non-Institutional Investor');

  const bulk = await downloaded(page, () => page.getByRole('button', { name: 'Bulk Download' }).click());
  expect(bulk.download.suggestedFilename()).toMatch(/_Application_Forms\.zip$/);
  const entries = unzipSync(new Uint8Array(bulk.bytes));
  const names = Object.keys(entries);
  expect(names).toHaveLength(2);
  const texts = names.map((name, i) => pdfText(entries[name] ?? new Uint8Array(), `bulk-${String(i)}.pdf`));
  const kabir = texts.find((t) => t.includes('Kabir Rao')) ?? '';
  for (const value of ['BKRPR5678L', 'NSDL', 'IN301348', '20481632', 'SBIN0000300', '30112233445', String(qty), words]) {
    expect(kabir, value).toContain(value);
  }
  expect(texts.some((t) => t.includes('ABMPI4321K'))).toBe(true);

  // Editing a form changes its lots; the other form stays as it was.
  await meera.getByRole('button', { name: /Edit form/ }).click();
  await expect(page.getByRole('heading', { name: 'Edit Form Details' })).toBeVisible();
  await page.getByPlaceholder('Number of lots').fill(String(lots + 1));
  await page.getByRole('button', { name: 'Save' }).click();
  await expect(rows.filter({ hasText: 'M**** I***' })).toContainText(String((lots + 1) * ipo.lotSize));
  await expect(rows.filter({ hasText: 'K**** R**' })).toContainText(String(qty));

  await page.getByPlaceholder('Search by User...').fill('zzz');
  await expect(page.getByText('No users found')).toBeVisible();
  await expect(page.getByText('No users match "zzz". Try a different search term.')).toBeVisible();
  await expect(page.getByText('Showing 0 of 2 IPOs (filtered by "zzz")')).toBeVisible();
});
