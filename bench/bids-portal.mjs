// Drives the apply and bids pages in Chromium against the local service and prints the figures of their
// performance marks (see portal/bids/perf.ts), and how many bid cards a poll draws again, from the render counter
// that only this benchmark's build carries (VELLORA_RENDER_COUNTS=1).
// Usage: node bids-portal.mjs <ui dir to build into> <vellora-service binary>
import { execFileSync, spawn } from 'node:child_process';
import { createReadStream, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const uiDir = path.resolve(process.argv[2] ?? 'ui');
const serviceBinary = path.resolve(process.argv[3] ?? 'build/bin/vellora-service');
const ACCOUNTS = 2000;
const BIDS = 500;
const LOADS = 5;
const SELECT_ALL_CLICKS = 10;
const KEYS = 'sharma 12';
const TARGET_TABLE_MS = 100;
const TARGET_SELECT_ALL_MS = 50;
const TARGET_KEY_MS = 16;
const TARGET_BIDS_MS = 100;
const CLOCK_PATH = '/__test/clock';

function startService(allowedOrigin, dataDir) {
  const child = spawn(
    serviceBinary,
    ['--port', '0', '--data-dir', dataDir, '--allowed-origins', allowedOrigin, '--otp-send-limit', '1000', '--enable-test-clock'],
    { stdio: ['ignore', 'pipe', 'ignore'] },
  );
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

// ---- CPU time of the page's main thread -----------------------------------------------------------------------
// Two cores are shared with other work, so wall-clock figures stretch with the machine's load. The main thread's
// own CPU time (Linux schedstat, nanoseconds) does not: it is printed beside each wall-clock figure.
function childrenOf() {
  const map = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!map.has(ppid)) map.set(ppid, []);
      map.get(ppid).push(Number(entry));
    } catch {
      // The process ended while being read.
    }
  }
  return map;
}

/** Renderer processes started below `rootPid` (this script: its Chromium and that one's children). */
function rendererPids(rootPid) {
  const kids = childrenOf();
  const found = [];
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    for (const child of kids.get(pid) ?? []) {
      stack.push(child);
      try {
        if (readFileSync(`/proc/${child}/cmdline`, 'utf8').includes('--type=renderer')) found.push(child);
      } catch {
        // Gone already.
      }
    }
  }
  return found;
}

function mainThreadCpuMs(pids) {
  let ns = 0;
  for (const pid of pids) {
    try {
      ns += Number(readFileSync(`/proc/${pid}/schedstat`, 'utf8').split(' ')[0]);
    } catch {
      // Gone already.
    }
  }
  return ns / 1e6;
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

async function call(api, token, method, relative, body) {
  const answer = await fetch(`${api}/${relative}`, {
    method,
    headers: { Authorization: `Bearer ${token}`, Accept: '*/*', ...(body === undefined ? {} : { 'Content-Type': 'application/json' }) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await answer.text();
  if (!answer.ok) throw new Error(`${method} ${relative}: ${answer.status} ${text.slice(0, 300)}`);
  return text ? JSON.parse(text) : {};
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

/** 2,000 accounts, each with its own PAN; then 500 of them bid on `ipo` in one request. */
async function seed(api, token, ipo) {
  const items = Array.from({ length: ACCOUNTS }, (_, n) => {
    const p = person(n);
    return {
      fullName: p.name, depositoryType: 'CDSL', paN_Base64: p.pan, dpId_Base64: '', clientId_Base64: p.clientId, upI_Base64: p.upi,
      nickname: `Account ${n}`, bankName: '', bankIFSC: '', bankAccountNumber: '', isDefault: false,
    };
  });
  await call(api, token, 'POST', 'Applicants/bulk', { items, source: 'web_bulk_import', clientRequestId: `req_${Date.now()}_bench` });
  const listed = await call(api, token, 'GET', `Applicants?page=1&pageSize=${ACCOUNTS}`);
  const accounts = Array.isArray(listed.data) ? listed.data : listed.data.applicants;
  const bids = accounts.slice(0, BIDS).map((a) => ({
    applicantId: String(a.id), ipoId: ipo.ipoId, bidQuantity: ipo.lotSize, bidPrice: 0, bidAtCutOff: true, nseSubCategory: 'IND', platform: 3,
  }));
  await call(api, token, 'POST', 'Bids', bids);
}

/** The open mainboard IPO that closes last. */
async function openMainboardIpo(api) {
  const body = await (await fetch(`${api}/ipo/CurrentUpcomingIPO?limit=100&status=Open`)).json();
  const ipos = (body.ipos ?? body.data?.ipos ?? []).filter((r) => String(r.subType).toUpperCase() !== 'SME' && String(r.status) === 'Open');
  ipos.sort((a, b) => String(b.biddingEndDate).localeCompare(String(a.biddingEndDate)));
  const r = ipos[0];
  if (!r) throw new Error('no open mainboard IPO in the demo data');
  const name = String(r.name);
  const exchange = r.exchange ? String(r.exchange) : '';
  return { ipoId: Number(r.ipoId), name, displayName: exchange ? `${name} (${exchange})` : name, lotSize: Number(r.lotSize), lastDay: String(r.biddingEndDate).slice(0, 10) };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const max = (xs) => Math.max(...xs);
const fmt = (n) => n.toFixed(1).padStart(8);
const frame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
const measures = (page, name) => page.evaluate((n) => performance.getEntriesByName(n).map((e) => e.duration), name);

async function main() {
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'vellora-bench-bids-'));
  const server = await servePortal();
  const origin = `http://127.0.0.1:${server.address().port}`;
  const service = await startService(origin, dataDir);
  const api = `${service.origin}/api`;
  execFileSync('npx', ['--no-install', 'vite', 'build', '--config', 'portal/vite.config.ts', '--outDir', uiDir, '--emptyOutDir', '--logLevel', 'warn'], {
    env: { ...process.env, VELLORA_SERVICE_ORIGIN: service.origin, VELLORA_RENDER_COUNTS: '1' },
    stdio: ['ignore', 'ignore', 'inherit'],
  });

  const ipo = await openMainboardIpo(api);
  // 08:00 India time on the IPO's last day: the bidding window is shut, so no bid moves while the pages are read
  // and a poll finds nothing new, while changes (a new UPI ID) are still allowed.
  const at = Date.parse(`${ipo.lastDay}T08:00:00+05:30`);
  const clock = await fetch(service.origin + CLOCK_PATH, { method: 'PUT', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ offsetMs: at - Date.now() }) });
  if (!clock.ok) throw new Error(`clock: ${clock.status}`);
  const mobile = '8123400001';
  const token = await signIn(api, dataDir, mobile);
  await seed(api, token, ipo);

  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run', '--disable-quic', '--disable-sync'],
  });
  const results = { table: [], selectAll: [], keys: [], bids: [] };
  const cpu = { table: [], selectAll: [], keys: [], bids: [] };
  let pollRenders;
  let changedPollRenders;
  const newContext = async (startPage) => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, timezoneId: 'Asia/Kolkata', locale: 'en-IN', reducedMotion: 'reduce' });
    await context.addInitScript(
      ([t, m, p]) => {
        localStorage.setItem('authToken', t);
        localStorage.setItem('auth', '1');
        localStorage.setItem('mobileNumber', m);
        localStorage.setItem('currentPage', p);
        localStorage.setItem('siteTourCompleted', '1');
      },
      [token, mobile, startPage],
    );
    const page = await context.newPage();
    await page.route((url) => url.origin !== origin && url.origin !== service.origin, (route) => route.abort());
    return { context, page };
  };
  try {
    // ---- the apply page: the account table, Select All, search --------------------------------------------------
    for (let run = 0; run < LOADS; run++) {
      const { context, page } = await newContext('apply-ipo');
      let renderers = [];
      let cpuAtAnswer = 0;
      // The CPU measure starts at the later of the two answers (accounts, per-IPO entries).
      await page.route('**/api/Applicants**', async (route) => {
        const response = await route.fetch();
        if (renderers.length === 0) renderers = rendererPids(process.pid);
        cpuAtAnswer = mainThreadCpuMs(renderers);
        return route.fulfill({ response });
      });
      await page.goto(`${origin}/apply`);
      await page.getByLabel('Select IPO *').selectOption({ label: ipo.displayName });
      await page.getByLabel('Select Category *').selectOption('Retail (10000 to 2 lakh)');
      await page.getByRole('tab', { name: `Already Applied (${BIDS})` }).waitFor({ timeout: 30_000 });
      await frame(page);
      cpu.table.push(mainThreadCpuMs(renderers) - cpuAtAnswer);
      // Both answers: the slower of the two draws is what the user waits for.
      results.table.push(max(await measures(page, 'apply:accounts-drawn')));
      if (run === 0) {
        const all = page.getByRole('checkbox', { name: 'Select All' });
        for (let i = 0; i < SELECT_ALL_CLICKS; i++) {
          const before = mainThreadCpuMs(renderers);
          await all.click();
          await frame(page);
          cpu.selectAll.push(mainThreadCpuMs(renderers) - before);
        }
        results.selectAll = await measures(page, 'apply:select-all-drawn');
        const heading = await page.getByRole('heading', { name: /Account Details/ }).textContent();
        if (!heading?.includes('(0 unique PAN(s) selected')) throw new Error(`Select All left: ${heading}`);
        await page.getByRole('searchbox', { name: 'Search accounts' }).click();
        const press = async (key) => {
          const before = mainThreadCpuMs(renderers);
          await page.keyboard.press(key);
          await frame(page);
          cpu.keys.push(mainThreadCpuMs(renderers) - before);
        };
        for (const key of KEYS) await press(key === ' ' ? 'Space' : key);
        for (let i = 0; i < KEYS.length; i++) await press('Backspace');
        results.keys = await measures(page, 'apply:keystroke-drawn');
      }
      await context.close();
    }

    // ---- the bids page: 500 bids on one IPO --------------------------------------------------------------------
    const ipoButton = (page) => page.getByRole('complementary', { name: 'IPO list' }).getByRole('button', { name: new RegExp(ipo.name) });
    for (let run = 0; run < LOADS; run++) {
      const { context, page } = await newContext('bids');
      let renderers = [];
      let cpuAtAnswer = 0;
      await page.route(`**/api/Bids?*ipoId=${ipo.ipoId}*`, async (route) => {
        const response = await route.fetch();
        if (renderers.length === 0) renderers = rendererPids(process.pid);
        cpuAtAnswer = mainThreadCpuMs(renderers);
        return route.fulfill({ response });
      });
      await page.goto(`${origin}/bids`);
      await ipoButton(page).waitFor({ timeout: 30_000 });
      // The page opens the first IPO by itself; the measure taken is of this IPO's own load.
      await page.getByText('Your Placed Bids').waitFor();
      await page.waitForFunction(() => !document.querySelector('.bids-main [role="status"]'));
      await page.evaluate(() => performance.clearMeasures('bids:cards-drawn'));
      await ipoButton(page).click();
      await page.waitForFunction(() => performance.getEntriesByName('bids:cards-drawn').length > 0, null, { timeout: 30_000 });
      await frame(page);
      cpu.bids.push(mainThreadCpuMs(renderers) - cpuAtAnswer);
      const cards = await page.locator('article.bids-card').count();
      if (cards !== 10) throw new Error(`expected 10 cards on the first page, saw ${cards}`);
      results.bids.push(...(await measures(page, 'bids:cards-drawn')));
      await context.close();
    }

    // ---- polls: one that changes nothing, one after a bid changed ----------------------------------------------
    {
      const { context, page } = await newContext('bids');
      await page.clock.install();
      await page.goto(`${origin}/bids`);
      await ipoButton(page).click();
      await page.locator('article.bids-card').first().waitFor({ timeout: 30_000 });
      await page.waitForFunction(() => !document.querySelector('.bids-main [role="status"]'));
      const renders = () => page.evaluate(() => window.__velloraRenders?.['bid-card'] ?? 0);
      const poll = async () => {
        const before = await renders();
        const answered = page.waitForResponse((r) => r.url().includes(`/api/Bids?`) && r.url().includes(`ipoId=${ipo.ipoId}`));
        await page.clock.runFor(31_000);
        await answered;
        await page.waitForTimeout(300);
        return (await renders()) - before;
      };
      if ((await renders()) === 0) throw new Error('the render counter is not in this build');
      pollRenders = await poll();
      const listed = await call(api, token, 'GET', `Bids?ipoId=${ipo.ipoId}`);
      const newest = (listed.data ?? listed)[0];
      await call(api, token, 'PUT', `Bids/${newest.id}`, {
        bidQuantity: newest.bidQuantity, bidPrice: newest.bidPrice, bidAtCutOff: newest.bidAtCutOff, nseSubCategory: newest.nseSubCategory || 'IND',
        upiId: 'bench.changed@ybl', updateReason: 'UPI ID changed',
      });
      changedPollRenders = await poll();
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
    service.stop();
    rmSync(dataDir, { recursive: true, force: true });
  }

  console.log(`apply and bids pages, local service, Chromium, ${ACCOUNTS} accounts, ${BIDS} bids on one IPO, reduced motion`);
  console.log(`cores ${os.cpus().length}, load average ${os.loadavg().map((n) => n.toFixed(1)).join(' ')}`);
  console.log("wall: the page's performance measure; cpu: main-thread CPU time of the page over the same step");
  console.log('(the cpu figures also hold the input dispatch or the answer delivery and the frame that follows)');
  console.log(`${'figure'.padEnd(56)} ${'wall med'.padStart(8)} ${'wall max'.padStart(8)} ${'cpu med'.padStart(8)} ${'target'.padStart(8)}  wall/target  cpu/target`);
  const line = (label, xs, cpuXs, target) =>
    console.log(
      `${label.padEnd(56)} ${fmt(median(xs))} ${fmt(max(xs))} ${fmt(median(cpuXs))} ${fmt(target)}  ` +
        `${(median(xs) / target).toFixed(2).padStart(10)}x ${(median(cpuXs) / target).toFixed(2).padStart(10)}x`,
    );
  line(`apply: answers → account table drawn (${results.table.length} loads)`, results.table, cpu.table, TARGET_TABLE_MS);
  line(`apply: Select All → table drawn (${results.selectAll.length} clicks)`, results.selectAll, cpu.selectAll, TARGET_SELECT_ALL_MS);
  line(`apply: search keystroke → table drawn (${results.keys.length} keys)`, results.keys, cpu.keys, TARGET_KEY_MS);
  line(`bids: answer → ${BIDS} bids' page drawn (${results.bids.length} loads)`, results.bids, cpu.bids, TARGET_BIDS_MS);
  console.log(`${'bids: cards drawn again by a poll that changes nothing'.padEnd(56)} ${String(pollRenders).padStart(8)} ${''.padStart(8)} ${''.padStart(8)} ${'0'.padStart(8)}`);
  console.log(`${'bids: cards drawn again by a poll after one bid changed'.padEnd(56)} ${String(changedPollRenders).padStart(8)} ${''.padStart(8)} ${''.padStart(8)} ${'1'.padStart(8)}`);
}

main().catch((error) => {
  console.error(`bids-portal: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
