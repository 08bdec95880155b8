// Drives the form-print page in Chromium against the local service and prints the figure of its performance
// marks (see portal/forms/perf.ts): "Bulk Download" of 100 application forms, every PDF written and zipped.
// Usage: node forms-portal.mjs <ui dir to build into> <vellora-service binary>
import { execFileSync, spawn } from 'node:child_process';
import { createReadStream, existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const uiDir = path.resolve(process.argv[2] ?? 'ui');
const serviceBinary = path.resolve(process.argv[3] ?? 'build/bin/vellora-service');
const FORMS = 100;
const RUNS = 5;
const TARGET_MS = 3000;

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
  const answer = await fetch(`${api}/Applicants/bulk`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
    body: JSON.stringify({ items, source: 'web_bulk_import', clientRequestId: `req_${Date.now()}_bench` }),
  });
  if (!answer.ok) throw new Error(`bulk create: ${answer.status} ${await answer.text()}`);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (n) => n.toFixed(1).padStart(8);

async function main() {
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'vellora-bench-forms-'));
  const server = await servePortal();
  const origin = `http://127.0.0.1:${server.address().port}`;
  const service = await startService(origin, dataDir);
  const api = `${service.origin}/api`;
  execFileSync('npx', ['--no-install', 'vite', 'build', '--config', 'portal/vite.config.ts', '--outDir', uiDir, '--emptyOutDir', '--logLevel', 'warn'], {
    env: { ...process.env, VELLORA_SERVICE_ORIGIN: service.origin },
    stdio: ['ignore', 'ignore', 'inherit'],
  });

  const mobile = '8123400001';
  const token = await signIn(api, dataDir, mobile);
  await seed(api, token, FORMS + 10);

  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run', '--disable-quic', '--disable-sync'],
  });
  const times = [];
  let zipBytes = 0;
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, timezoneId: 'Asia/Kolkata', locale: 'en-IN', reducedMotion: 'reduce', acceptDownloads: true });
    await context.addInitScript(
      ([t, m]) => {
        localStorage.setItem('authToken', t);
        localStorage.setItem('auth', '1');
        localStorage.setItem('mobileNumber', m);
        localStorage.setItem('siteTourCompleted', '1');
      },
      [token, mobile],
    );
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
  console.log(`cores ${os.cpus().length}, load average ${os.loadavg().map((n) => n.toFixed(1)).join(' ')}`);
  console.log('(the first run also fetches the PDF and ZIP chunk)');
  console.log(`${'figure'.padEnd(52)} ${'first'.padStart(8)} ${'median'.padStart(8)} ${'max'.padStart(8)} ${'target'.padStart(8)}  median/target`);
  const warm = times.slice(1);
  console.log(
    `${`${FORMS} forms: PDFs written + zipped (${RUNS} runs)`.padEnd(52)} ${fmt(times[0])} ${fmt(median(warm))} ${fmt(Math.max(...times))} ${fmt(TARGET_MS)}  ${(median(warm) / TARGET_MS).toFixed(2).padStart(12)}x`,
  );
}

main().catch((error) => {
  console.error(`forms-portal: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
