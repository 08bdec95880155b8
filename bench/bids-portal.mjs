// Drives the apply and bids pages in Chromium against the local service and prints the figures of their
// performance marks (see portal/bids/perf.ts), and how many bid cards a poll draws again, from the render counter
// that only this benchmark's build carries (VELLORA_RENDER_COUNTS=1).
// Usage: node bids-portal.mjs <ui dir to build into> <vellora-service binary>
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  launchChromium, machineLine, mainThreadCpuMs, max, median, person, printRow, ratio, rememberSession, rendererPids, signIn, startPortalWithService,
} from './lib/portal-bench.mjs';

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

const frame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
const measures = (page, name) => page.evaluate((n) => performance.getEntriesByName(n).map((e) => e.duration), name);

async function main() {
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'vellora-bench-bids-'));
  const { server, origin, service } = await startPortalWithService(uiDir, serviceBinary, ['--data-dir', dataDir, '--otp-send-limit', '1000', '--enable-test-clock'], { VELLORA_RENDER_COUNTS: '1' });
  const api = `${service.origin}/api`;

  const ipo = await openMainboardIpo(api);
  // 08:00 India time on the IPO's last day: the bidding window is shut, so no bid moves while the pages are read
  // and a poll finds nothing new, while changes (a new UPI ID) are still allowed.
  const at = Date.parse(`${ipo.lastDay}T08:00:00+05:30`);
  const clock = await fetch(service.origin + CLOCK_PATH, { method: 'PUT', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ offsetMs: at - Date.now() }) });
  if (!clock.ok) throw new Error(`clock: ${clock.status}`);
  const mobile = '8123400001';
  const token = await signIn(api, dataDir, mobile);
  await seed(api, token, ipo);

  const browser = await launchChromium();
  const results = { table: [], selectAll: [], keys: [], bids: [] };
  const cpu = { table: [], selectAll: [], keys: [], bids: [] };
  let pollRenders;
  let changedPollRenders;
  const newContext = async (startPage) => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, timezoneId: 'Asia/Kolkata', locale: 'en-IN', reducedMotion: 'reduce' });
    await rememberSession(context, token, mobile, { currentPage: startPage, siteTourCompleted: '1' });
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
  console.log(machineLine());
  console.log("wall: the page's performance measure; cpu: main-thread CPU time of the page over the same step");
  console.log('(the cpu figures also hold the input dispatch or the answer delivery and the frame that follows)');
  printRow('figure', 56, ['wall med', 'wall max', 'cpu med', 'target'], ['wall/target  cpu/target']);
  const line = (label, xs, cpuXs, target) =>
    printRow(label, 56, [median(xs), max(xs), median(cpuXs), target], [ratio(median(xs) / target, 10), ratio(median(cpuXs) / target, 10)]);
  line(`apply: answers → account table drawn (${results.table.length} loads)`, results.table, cpu.table, TARGET_TABLE_MS);
  line(`apply: Select All → table drawn (${results.selectAll.length} clicks)`, results.selectAll, cpu.selectAll, TARGET_SELECT_ALL_MS);
  line(`apply: search keystroke → table drawn (${results.keys.length} keys)`, results.keys, cpu.keys, TARGET_KEY_MS);
  line(`bids: answer → ${BIDS} bids' page drawn (${results.bids.length} loads)`, results.bids, cpu.bids, TARGET_BIDS_MS);
  printRow('bids: cards drawn again by a poll that changes nothing', 56, [String(pollRenders), '', '', '0']);
  printRow('bids: cards drawn again by a poll after one bid changed', 56, [String(changedPollRenders), '', '', '1']);
}

main().catch((error) => {
  console.error(`bids-portal: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
