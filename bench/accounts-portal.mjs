// Drives the accounts page in Chromium against the local service and prints the figures of its performance marks
// (see portal/accounts/list/perf.ts): import read + sort of 5,000-row files, and search keystrokes over 2,000
// loaded accounts.
// Usage: node accounts-portal.mjs <ui dir to build into> <vellora-service binary> <scratch dir>
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import writeXlsxFile from 'write-excel-file/node';
import { createAccounts, launchChromium, machineLine, max, median, person, printRow, ratio, rememberSession, signIn, startPortalWithService } from './lib/portal-bench.mjs';

const uiDir = path.resolve(process.argv[2] ?? 'ui');
const serviceBinary = path.resolve(process.argv[3] ?? 'build/bin/vellora-service');
const scratch = path.resolve(process.argv[4] ?? os.tmpdir());
const IMPORT_ROWS = 5000;
const LOADED = 2000;
const IMPORT_RUNS = 5;
const KEYS = 'sharma 12';
const TARGET_IMPORT_MS = 1000;
const TARGET_KEY_MS = 16;

async function seed(api, token, count) {
  const items = Array.from({ length: count }, (_, n) => {
    const p = person(n);
    return {
      fullName: p.name, depositoryType: 'CDSL', paN_Base64: p.pan, dpId_Base64: '', clientId_Base64: p.clientId, upI_Base64: p.upi,
      nickname: `Account ${n}`, bankName: '', bankIFSC: '', bankAccountNumber: '', isDefault: false,
    };
  });
  await createAccounts(api, token, items, 'bench');
}

/** 5,000 rows of new accounts (other client ids than the seeded ones), half of them NSDL, every 50th invalid. */
function importRows() {
  const rows = [['User Name', 'Type', 'PAN Number', 'DP ID', 'Client ID', 'UPI', 'Nickname', 'Bank Name', 'Bank Account Number', 'Bank IFSC']];
  for (let i = 0; i < IMPORT_ROWS; i++) {
    const p = person(100_000 + i);
    const nsdl = i % 2 === 1;
    rows.push([
      p.name, nsdl ? 'NSDL' : 'CDSL', i % 50 === 0 ? 'ab12cd34ef' : p.pan, nsdl ? 'IN301348' : '--',
      nsdl ? String(20_000_000 + i) : p.clientId, p.upi, `Import ${i}`, 'HDFC Bank', `0${String(100_000_000 + i)}`, 'HDFC0000408',
    ]);
  }
  return rows;
}

const csvField = (v) => (/[",\r\n]/.test(v) ? `"${v.replace(/"/g, '""')}"` : v);

async function main() {
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'vellora-bench-accounts-'));
  const { server, origin, service } = await startPortalWithService(uiDir, serviceBinary, ['--data-dir', dataDir, '--otp-send-limit', '1000']);
  const api = `${service.origin}/api`;

  const rows = importRows();
  const csvFile = path.join(scratch, 'accounts-5000.csv');
  const xlsxFile = path.join(scratch, 'accounts-5000.xlsx');
  writeFileSync(csvFile, rows.map((r) => r.map(csvField).join(',')).join('\r\n'));
  writeFileSync(xlsxFile, await writeXlsxFile(rows.map((r) => r.map((value) => ({ value, type: String }))), { sheet: 'Accounts' }).toBuffer());

  const mobile = '8123400000';
  const token = await signIn(api, dataDir, mobile);
  await seed(api, token, LOADED);

  const browser = await launchChromium();
  const results = {};
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, timezoneId: 'Asia/Kolkata', locale: 'en-IN', reducedMotion: 'reduce' });
    await rememberSession(context, token, mobile);
    const page = await context.newPage();
    await page.route((url) => url.origin !== origin && url.origin !== service.origin, (route) => route.abort());
    await page.goto(`${origin}/accounts`);
    await page.getByRole('tab', { name: `All Accounts (25/${LOADED})` }).waitFor({ timeout: 30_000 });

    // Every account loaded, 25 at a time, by scrolling to the end of the list.
    const done = page.getByText(`All ${LOADED} accounts loaded.`);
    while (!(await done.isVisible())) {
      await page.mouse.wheel(0, 20_000);
      await page.waitForTimeout(50);
    }

    const box = page.getByRole('searchbox', { name: 'Search accounts' });
    await box.click();
    for (const key of KEYS) {
      await page.keyboard.press(key === ' ' ? 'Space' : key);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
    }
    for (let i = 0; i < KEYS.length; i++) {
      await page.keyboard.press('Backspace');
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
    }
    results.keys = await page.evaluate(() => performance.getEntriesByName('accounts:keystroke-drawn').map((e) => e.duration));

    for (const [kind, file] of [
      ['xlsx', xlsxFile],
      ['csv', csvFile],
    ]) {
      const times = [];
      for (let run = 0; run < IMPORT_RUNS; run++) {
        await page.evaluate(() => performance.clearMeasures('accounts:import-classified'));
        await page.getByRole('button', { name: 'Import', exact: true }).click();
        const dialog = page.getByRole('dialog', { name: 'Bulk Import Accounts' });
        await dialog.getByTestId('import-file').setInputFiles(file);
        await dialog.getByText('Total Rows:').waitFor({ timeout: 30_000 });
        times.push(await page.evaluate(() => performance.getEntriesByName('accounts:import-classified')[0].duration));
        await dialog.getByRole('button', { name: 'Cancel' }).click();
      }
      results[kind] = times;
    }
    await context.close();
  } finally {
    await browser.close();
    server.close();
    service.stop();
    rmSync(dataDir, { recursive: true, force: true });
  }

  console.log(`accounts page, local service, Chromium, ${LOADED} loaded accounts; import files of ${IMPORT_ROWS} rows`);
  console.log(machineLine());
  console.log('(the first import run of each kind also loads the spreadsheet library chunk)');
  printRow('figure', 52, ['median', 'max', 'target'], ['median/target']);
  const line = (label, xs, target) => printRow(label, 52, [median(xs), max(xs), target], [ratio(median(xs) / target, 12)]);
  line(`import ${IMPORT_ROWS}-row XLSX: read + sort (${IMPORT_RUNS} runs)`, results.xlsx, TARGET_IMPORT_MS);
  line(`import ${IMPORT_ROWS}-row CSV: read + sort (${IMPORT_RUNS} runs)`, results.csv, TARGET_IMPORT_MS);
  line(`search keystroke → list drawn (${results.keys.length} keys)`, results.keys, TARGET_KEY_MS);
}

main().catch((error) => {
  console.error(`accounts-portal: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
