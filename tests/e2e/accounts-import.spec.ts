// Import and export of accounts against the local service: a CSV with valid, invalid, quoted-comma and duplicate
// rows; the error report; an export imported again; the sample workbook filled in; masked exports; bad files.
import { readFileSync } from 'node:fs';
import type { Download, Page } from '@playwright/test';
import readXlsxFile from 'read-excel-file/node';
import writeXlsxFile from 'write-excel-file/node';
import { accountSeed, apiToken, expect, listAccounts, seedAccounts, signIn, test, uniqueMobile } from './fixtures';

async function openAccounts(page: Page): Promise<void> {
  await page.getByRole('complementary', { name: 'Main navigation' }).getByRole('button', { name: 'Accounts' }).click();
  await expect(page).toHaveURL(/\/accounts$/);
}

async function userWith(page: Page, seeds: ReturnType<typeof accountSeed>[]): Promise<string> {
  const mobile = uniqueMobile();
  const token = await apiToken(mobile);
  if (seeds.length) await seedAccounts(token, seeds);
  await signIn(page, mobile);
  await openAccounts(page);
  return token;
}

function importDialog(page: Page) {
  return page.getByRole('dialog', { name: 'Bulk Import Accounts' });
}

async function upload(page: Page, name: string, buffer: Buffer, mimeType = 'text/csv'): Promise<void> {
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  await importDialog(page).getByTestId('import-file').setInputFiles({ name, mimeType, buffer });
}

async function counts(page: Page): Promise<Record<string, string>> {
  const dialog = importDialog(page);
  await expect(dialog.getByText('Total Rows:')).toBeVisible();
  const out: Record<string, string> = {};
  for (const label of ['Total Rows:', 'Valid Rows:', 'Duplicates:', 'Errors:']) {
    out[label] = (await dialog.locator('dt', { hasText: label }).locator('xpath=following-sibling::dd').textContent()) ?? '';
  }
  return out;
}

const xlsxType = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

async function downloaded(page: Page, click: () => Promise<void>): Promise<{ download: Download; bytes: Buffer }> {
  const [download] = await Promise.all([page.waitForEvent('download'), click()]);
  return { download, bytes: readFileSync(await download.path()) };
}

test('a CSV with valid, invalid, quoted-comma and duplicate rows imports the valid ones and reports the rest', async ({ page }) => {
  const token = await userWith(page, [accountSeed(1, { nickname: 'Kept' })]);
  const kept = accountSeed(1);
  const csv = [
    'Applicant Name,Account Type,PAN No,DP ID,Client,UPI ID,Bank Name,Bank IFSC,Bank Account Number,Nickname',
    'Asha Rao,CDSL,ABCPR1234Q,--,1208160022223333,asha.rao@ybl,,,,Asha',
    '"Mohan Das",NSDL,ABCPD1234Q,IN301348,87654321,mohan.das@okicici,"Bank of Baroda, Pune",BARB0PUNEXX,012345678901,"Mohan ""Sr"""',
    'Bad Pan,CDSL,ab12cd34ef,--,1208160044445555,bad.pan@ybl,,,,',
    `${kept.fullName},CDSL,${kept.paN_Base64},--,${kept.clientId_Base64},${kept.upI_Base64},,,,`,
    'Asha Rao,CDSL,ABCPR1234Q,--,1208160022223333,asha.rao@ybl,,,,Asha again',
    ',,,,,,,,,',
  ].join('\r\n');
  await upload(page, 'family.csv', Buffer.from(`\uFEFF${csv}\r\n`));

  expect(await counts(page)).toEqual({ 'Total Rows:': '5', 'Valid Rows:': '2', 'Duplicates:': '2', 'Errors:': '1' });
  const dialog = importDialog(page);
  await expect(dialog.getByText('Preview (First 10 Valid Rows):')).toBeVisible();
  await expect(dialog.locator('tbody tr')).toHaveCount(2);
  await expect(dialog.locator('tbody tr').nth(1)).toContainText('IN301348');
  await expect(dialog.getByText('Row 4: Invalid PAN format. Should be like ABCDE1234F')).toBeVisible();

  const report = await downloaded(page, () => dialog.getByRole('button', { name: 'Download Error Report' }).click());
  expect(report.download.suggestedFilename()).toBe('import_errors.csv');
  const lines = report.bytes.toString('utf8').replace(/^\uFEFF/, '').split('\n');
  expect(lines).toEqual([
    '"Row Number","Error","User Name","Type","PAN","DP ID","UPI","Client ID"',
    '"4","Invalid PAN format. Should be like ABCDE1234F","Bad Pan","CDSL","ab12cd34ef","--","bad.pan@ybl","1208160044445555"',
  ]);

  await dialog.getByRole('button', { name: 'Import 2 Accounts' }).click();
  await expect(page.getByText('Successfully Imported 2 Accounts')).toBeVisible();
  await expect(dialog).toBeHidden();
  await expect(page.locator('tbody tr')).toHaveCount(3);
  const mohan = (await listAccounts(token)).find((a) => a.fullName === 'Mohan Das');
  expect(mohan).toMatchObject({ bankName: 'Bank of Baroda, Pune', bankIFSC: 'BARB0PUNEXX', bankAccountNumber: '012345678901', nickname: 'Mohan "Sr"', dpId: 'IN301348' });
});

test('three exported accounts imported again are all duplicates', async ({ page }) => {
  await userWith(page, [1, 2, 3, 4].map((n) => accountSeed(n, { nickname: `Acct ${String(n)}` })));
  await page.getByRole('button', { name: 'Export', exact: true }).click();
  for (const n of [1, 2, 4]) await page.getByRole('checkbox', { name: `Select Acct ${String(n)}` }).check();
  const file = await downloaded(page, () => page.getByRole('button', { name: 'Export Selected' }).click());
  expect(file.download.suggestedFilename()).toMatch(/^Vellora_Accounts_\d{4}-\d{2}-\d{2}\.xlsx$/);
  await expect(page.getByText('Successfully Exported 3 Accounts')).toBeVisible();

  const [sheet] = await readXlsxFile(file.bytes);
  expect(sheet?.data[0]).toEqual(['User Name', 'Type', 'PAN Number', 'DP ID', 'UPI', 'Client ID', 'Nickname', 'Tags', 'Bank Name', 'Bank Account Number', 'Bank IFSC', 'Is Default', 'PAN Verified', 'UPI Verified', 'Created At', 'Updated At']);
  expect(sheet?.data.slice(1).map((r) => String(r[5])).sort()).toEqual([1, 2, 4].map((n) => accountSeed(n).clientId_Base64).sort());

  await upload(page, file.download.suggestedFilename(), file.bytes, xlsxType);
  expect(await counts(page)).toEqual({ 'Total Rows:': '3', 'Valid Rows:': '0', 'Duplicates:': '3', 'Errors:': '0' });
  await expect(importDialog(page).getByRole('button', { name: 'Import 0 Accounts' })).toBeDisabled();
});

test('the sample workbook, downloaded and filled in, imports its accounts', async ({ page }) => {
  const token = await userWith(page, []);
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  const sample = await downloaded(page, () => importDialog(page).getByRole('link', { name: 'Download Sample File' }).click());
  expect(sample.download.suggestedFilename()).toBe('Vellora_Accounts_SampleFile.xlsx');
  const [sheet] = await readXlsxFile(sample.bytes);
  const rows = sheet?.data ?? [];
  expect(rows[0]).toEqual(['User Name', 'Type', 'PAN Number', 'DP ID', 'Client ID', 'UPI', 'Nickname', 'Bank Name', 'Bank Account Number', 'Bank IFSC']);
  // Ids and account numbers are text cells: every digit and the leading zeros survive.
  expect(rows.slice(1).map((r) => [typeof r[4], typeof r[8]])).toEqual([
    ['string', 'string'],
    ['string', 'string'],
  ]);

  // The user keeps the examples and adds one account of their own, as text, the way the template asks.
  const filled = [...rows, ['Kiran Menon', 'CDSL', 'ABCPM4321Z', '--', '1208160099990001', 'kiran.menon@kotak811', 'Kiran', 'Axis Bank', '0009876543210', 'SBIN0000001']];
  const bytes = await writeXlsxFile(
    filled.map((r) => r.map((value) => ({ value: value === null ? '' : String(value), type: String }))),
    { sheet: 'Accounts' },
  ).toBuffer();
  await importDialog(page).getByTestId('import-file').setInputFiles({ name: 'Vellora_Accounts_SampleFile.xlsx', mimeType: xlsxType, buffer: bytes });
  expect(await counts(page)).toEqual({ 'Total Rows:': '3', 'Valid Rows:': '3', 'Duplicates:': '0', 'Errors:': '0' });
  await importDialog(page).getByRole('button', { name: 'Import 3 Accounts' }).click();
  await expect(page.getByText('Successfully Imported 3 Accounts')).toBeVisible();
  const stored = await listAccounts(token);
  expect(stored.map((a) => [a.clientId, a.bankAccountNumber]).sort()).toEqual(
    [
      ['1208160012345678', '00123456789'],
      ['12345678', '05021000123456'],
      ['1208160099990001', '0009876543210'],
    ].sort(),
  );
});

test('with confidential mode on, the export holds masked values', async ({ page }) => {
  await userWith(page, [
    accountSeed(5, { nickname: 'Masked', fullName: 'Ravi Kumar', bankName: 'HDFC Bank', bankIFSC: 'HDFC0000408', bankAccountNumber: '00123456789' }),
  ]);
  await page.getByRole('complementary', { name: 'Main navigation' }).getByRole('switch', { name: 'Turn Confidential Mode on' }).click();
  await expect(page.locator('tbody tr').first()).toContainText('R*** K****');
  await page.getByRole('button', { name: 'Export', exact: true }).click();
  await page.getByRole('checkbox', { name: 'Select Masked' }).check();
  const file = await downloaded(page, () => page.getByRole('button', { name: 'Export Selected' }).click());
  const [sheet] = await readXlsxFile(file.bytes);
  const seed = accountSeed(5);
  const [name, , pan, , upi, clientId, nickname, , , account] = sheet?.data[1] ?? [];
  expect([name, pan, upi, clientId, nickname, account]).toEqual([
    'R*** K****',
    `${seed.paN_Base64.slice(0, 2)}*****${seed.paN_Base64.slice(-3)}`,
    `${seed.upI_Base64[0] ?? ''}${'*'.repeat(seed.upI_Base64.indexOf('@') - 2)}${seed.upI_Base64.slice(seed.upI_Base64.indexOf('@') - 1)}`,
    `${seed.clientId_Base64.slice(0, 4)}********${seed.clientId_Base64.slice(-4)}`,
    'Masked',
    '*******6789',
  ]);
});

test('files the import cannot take are refused with a clear message and nothing is stored', async ({ page }) => {
  const token = await userWith(page, []);
  const cases: [string, Buffer, string][] = [
    ['accounts.txt', Buffer.from('a,b'), 'File format not supported. Use .csv or .xlsx'],
    ['accounts.csv', Buffer.from([0x4e, 0x61, 0x6d, 0x65, 0x0a, 0xe9, 0x74, 0xe9, 0x0a]), 'The file is not UTF-8 text. Save it as "CSV UTF-8" (or as .xlsx) and try again.'],
    ['accounts.xlsx', Buffer.from('User Name,Type\nRavi,CDSL\n'), 'This file is not an Excel workbook (.xlsx). Save it as .xlsx or .csv and try again.'],
    ['accounts.csv', Buffer.from(''), 'The file is empty.'],
  ];
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  for (const [name, buffer, message] of cases) {
    await importDialog(page).getByTestId('import-file').setInputFiles({ name, mimeType: 'application/octet-stream', buffer });
    await expect(page.getByText(message)).toBeVisible();
    await expect(importDialog(page).getByText('Upload CSV or XLSX file')).toBeVisible();
  }
  expect(await listAccounts(token)).toHaveLength(0);
});
