// Drives the accounts page in Chromium against the local service and prints the figures of its performance marks
// (see portal/accounts/list/perf.ts): import read + sort of 5,000-row files, and search keystrokes over 2,000
// loaded accounts.
// Usage: node accounts-portal.mjs <ui dir to build into> <vellora-service binary> <scratch dir>
import { execFileSync, spawn } from 'node:child_process';
import { createReadStream, existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import writeXlsxFile from 'write-excel-file/node';

const uiDir = path.resolve(process.argv[2] ?? 'ui');
const serviceBinary = path.resolve(process.argv[3] ?? 'build/bin/vellora-service');
const scratch = path.resolve(process.argv[4] ?? os.tmpdir());
const IMPORT_ROWS = 5000;
const LOADED = 2000;
const IMPORT_RUNS = 5;
const KEYS = 'sharma 12';
const TARGET_IMPORT_MS = 1000;
const TARGET_KEY_MS = 16;

function startService(allowedOrigin, dataDir) {
  const child = spawn(serviceBinary, ['--port', '0', '--data-dir', dataDir, '--allowed-origins', allowedOrigin, '--otp-send-limit', '1000'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const stop = () => child.kill('SIGTERM');
  return new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(text);
      if (match) resolve({ origin: match[1], stop });
    });
    child.on('exit', (code) => reject(new Error(`vellora-service ended with ${code} before listening`)));
  });
}

function servePortal() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.woff2': 'font/woff2' };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url ?? '/', 'http://x');
    let file = path.resolve(uiDir, '.' + decodeURIComponent(url.pathname));
    if (!file.startsWith(uiDir + path.sep) || !existsSync(file) || !statSync(file).isFile()) file = path.join(uiDir, 'index.html');
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- a session over the API: the one-time code comes from the service's SMS outbox ---------------------------
async function signIn(api, dataDir, mobile) {
  const headers = { 'Content-Type': 'application/json', Accept: '*/*' };
  const sent = await fetch(`${api}/Auth/request-otp`, { method: 'POST', headers, body: JSON.stringify({ mobile }) });
  if (!sent.ok) throw new Error(`request-otp: ${sent.status}`);
  const outbox = readFileSync(path.join(dataDir, 'sms-outbox.txt'), 'utf8').split('\n').filter((l) => l.includes(mobile));
  const code = /(?<!\d)\d{6}(?!\d)/.exec((outbox.at(-1) ?? '').split(mobile).join(' '))?.[0];
  const verified = await fetch(`${api}/Auth/verify-otp`, { method: 'POST', headers, body: JSON.stringify({ mobile, otp: code, deviceInfo: 'bench' }) });
  const token = (await verified.json())?.data?.token;
  if (!token) throw new Error('verify-otp gave no token');
  return token;
}

const first = ['Aarav', 'Meera', 'Kabir', 'Isha', 'Rohan', 'Tara', 'Vikram', 'Nisha', 'Arjun', 'Diya'];
const last = ['Sharma', 'Iyer', 'Rao', 'Das', 'Menon', 'Gupta', 'Nair'];
const L = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';

function person(n) {
  const f = first[n % first.length];
  return {
    name: `${f} ${last[Math.floor(n / first.length) % last.length]}`,
    pan: `AB${L[n % 26]}P${L[Math.floor(n / 26) % 26]}${String(1000 + (n % 9000))}K`,
    clientId: `12081600${String(10_000_000 + n).slice(-8)}`,
    upi: `${f.toLowerCase()}.${n}@okaxis`,
  };
}

async function seed(api, token, count) {
  const items = Array.from({ length: count }, (_, n) => {
    const p = person(n);
    return {
      fullName: p.name, depositoryType: 'CDSL', paN_Base64: p.pan, dpId_Base64: '', clientId_Base64: p.clientId, upI_Base64: p.upi,
      nickname: `Account ${n}`, bankName: '', bankIFSC: '', bankAccountNumber: '', isDefault: false,
    };
  });
  const answer = await fetch(`${api}/Applicants/bulk`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
    body: JSON.stringify({ items, source: 'web_bulk_import', clientRequestId: `req_${Date.now()}_bench` }),
  });
  if (!answer.ok) throw new Error(`bulk create: ${answer.status} ${await answer.text()}`);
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

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const max = (xs) => Math.max(...xs);
const fmt = (n) => n.toFixed(1).padStart(8);

async function main() {
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'vellora-bench-accounts-'));
  const server = await servePortal();
  const origin = `http://127.0.0.1:${server.address().port}`;
  const service = await startService(origin, dataDir);
  const api = `${service.origin}/api`;
  execFileSync('npx', ['--no-install', 'vite', 'build', '--config', 'portal/vite.config.ts', '--outDir', uiDir, '--emptyOutDir', '--logLevel', 'warn'], {
    env: { ...process.env, VELLORA_SERVICE_ORIGIN: service.origin },
    stdio: ['ignore', 'ignore', 'inherit'],
  });

  const rows = importRows();
  const csvFile = path.join(scratch, 'accounts-5000.csv');
  const xlsxFile = path.join(scratch, 'accounts-5000.xlsx');
  writeFileSync(csvFile, rows.map((r) => r.map(csvField).join(',')).join('\r\n'));
  writeFileSync(xlsxFile, await writeXlsxFile(rows.map((r) => r.map((value) => ({ value, type: String }))), { sheet: 'Accounts' }).toBuffer());

  const mobile = '8123400000';
  const token = await signIn(api, dataDir, mobile);
  await seed(api, token, LOADED);

  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run', '--disable-quic', '--disable-sync'],
  });
  const results = {};
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, timezoneId: 'Asia/Kolkata', locale: 'en-IN', reducedMotion: 'reduce' });
    await context.addInitScript(
      ([t, m]) => {
        localStorage.setItem('authToken', t);
        localStorage.setItem('auth', '1');
        localStorage.setItem('mobileNumber', m);
      },
      [token, mobile],
    );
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
  console.log(`cores ${os.cpus().length}, load average ${os.loadavg().map((n) => n.toFixed(1)).join(' ')}`);
  console.log('(the first import run of each kind also loads the spreadsheet library chunk)');
  console.log(`${'figure'.padEnd(52)} ${'median'.padStart(8)} ${'max'.padStart(8)} ${'target'.padStart(8)}  median/target`);
  const line = (label, xs, target) =>
    console.log(`${label.padEnd(52)} ${fmt(median(xs))} ${fmt(max(xs))} ${fmt(target)}  ${(median(xs) / target).toFixed(2).padStart(12)}x`);
  line(`import ${IMPORT_ROWS}-row XLSX: read + sort (${IMPORT_RUNS} runs)`, results.xlsx, TARGET_IMPORT_MS);
  line(`import ${IMPORT_ROWS}-row CSV: read + sort (${IMPORT_RUNS} runs)`, results.csv, TARGET_IMPORT_MS);
  line(`search keystroke → list drawn (${results.keys.length} keys)`, results.keys, TARGET_KEY_MS);
}

main().catch((error) => {
  console.error(`accounts-portal: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
