// Drives the form-print page in Chromium against the local service and prints the figure of its performance
// marks (see portal/forms/perf.ts): "Bulk Download" of 100 application forms, every PDF written and zipped.
// Usage: node forms-portal.mjs <ui dir to build into> <vellora-service binary>
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  FIRST_NAMES as first, LAST_NAMES as last, LETTERS as L, createAccounts, launchChromium, machineLine, max, median, printRow, ratio, rememberSession, signIn, startPortalWithService,
} from './lib/portal-bench.mjs';

const uiDir = path.resolve(process.argv[2] ?? 'ui');
const serviceBinary = path.resolve(process.argv[3] ?? 'build/bin/vellora-service');
const FORMS = 100;
const RUNS = 5;
const TARGET_MS = 3000;

/** Accounts with bank details, half CDSL and half NSDL, each with its own PAN. */
async function seed(api, token, count) {
  const items = Array.from({ length: count }, (_, n) => {
    const nsdl = n % 2 === 1;
    const f = first[n % first.length];
    return {
      fullName: `${f} ${last[Math.floor(n / first.length) % last.length]}`,
      depositoryType: nsdl ? 'NSDL' : 'CDSL',
      paN_Base64: `AB${L[n % 26]}P${L[Math.floor(n / 26) % 26]}${String(1000 + n)}K`,
      dpId_Base64: nsdl ? 'IN301348' : '',
      clientId_Base64: nsdl ? String(20_000_000 + n) : `12081600${String(10_000_000 + n).slice(-8)}`,
      upI_Base64: `${f.toLowerCase()}.${n}@okaxis`,
      nickname: `Account ${n}`,
      bankName: 'HDFC Bank',
      bankIFSC: 'HDFC0000408',
      bankAccountNumber: `501000${String(10_000_000 + n)}`,
      isDefault: false,
    };
  });
  await createAccounts(api, token, items, 'bench');
}

async function main() {
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'vellora-bench-forms-'));
  const { server, origin, service } = await startPortalWithService(uiDir, serviceBinary, ['--data-dir', dataDir, '--otp-send-limit', '1000']);
  const api = `${service.origin}/api`;

  const mobile = '8123400001';
  const token = await signIn(api, dataDir, mobile);
  await seed(api, token, FORMS + 10);

  const browser = await launchChromium();
  const times = [];
  let zipBytes = 0;
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, timezoneId: 'Asia/Kolkata', locale: 'en-IN', reducedMotion: 'reduce', acceptDownloads: true });
    await rememberSession(context, token, mobile, { siteTourCompleted: '1' });
    const page = await context.newPage();
    await page.route((url) => url.origin !== origin && url.origin !== service.origin, (route) => route.abort());
    await page.goto(`${origin}/form-print`);
    await page.getByRole('button', { name: 'Create IPO Form' }).click({ timeout: 30_000 });
    await page.getByRole('button', { name: 'Select IPO', exact: true }).click();
    await page.getByRole('radio').and(page.locator(':enabled')).first().click();
    await page.getByRole('button', { name: 'Select Category', exact: true }).click();
    await page.getByRole('radio', { name: /Application Form/ }).click();
    await page.getByRole('button', { name: 'Select Account', exact: true }).click();
    // The demat check of the local service fails a few accounts by rule; forms are made for exactly FORMS others.
    await page.getByRole('checkbox', { name: 'Select All' }).check();
    const chosen = page.getByRole('group', { name: 'Select Account' }).getByRole('checkbox', { checked: true }).and(page.locator(':enabled'));
    const extra = (await chosen.count()) - 1 - FORMS;
    if (extra < 0) throw new Error(`only ${(await chosen.count()) - 1} accounts can go on a form`);
    for (let i = 0; i < extra; i++) await chosen.last().uncheck();
    await page.keyboard.press('Escape');
    await page.getByPlaceholder('Number of lots').fill('40');
    await page.getByRole('button', { name: 'Submit' }).click();
    await page.getByText(`Showing ${FORMS} of ${FORMS} IPOs`).waitFor({ timeout: 30_000 });

    for (let run = 0; run < RUNS; run++) {
      await page.evaluate(() => performance.clearMeasures('forms:bundle-ready'));
      const [download] = await Promise.all([page.waitForEvent('download', { timeout: 60_000 }), page.getByRole('button', { name: 'Bulk Download' }).click()]);
      zipBytes = readFileSync(await download.path()).length;
      times.push(await page.evaluate(() => performance.getEntriesByName('forms:bundle-ready')[0].duration));
    }
    await context.close();
  } finally {
    await browser.close();
    server.close();
    service.stop();
    rmSync(dataDir, { recursive: true, force: true });
  }

  console.log(`form print page, local service, Chromium: Bulk Download of ${FORMS} application forms (ZIP of ${(zipBytes / 1000).toFixed(0)} KB)`);
  console.log(machineLine());
  console.log('(the first run also fetches the PDF and ZIP chunk)');
  printRow('figure', 52, ['first', 'median', 'max', 'target'], ['median/target']);
  const warm = times.slice(1);
  printRow(`${FORMS} forms: PDFs written + zipped (${RUNS} runs)`, 52, [times[0], median(warm), max(times), TARGET_MS], [ratio(median(warm) / TARGET_MS, 12)]);
}

main().catch((error) => {
  console.error(`forms-portal: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
