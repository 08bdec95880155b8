// Drives the built portal in Chromium with routed answers for the three IPO list reads and prints the figures of
// the dashboard's performance marks (see portal/ipo/dashboard/perf.ts). Usage: node dashboard-render.mjs <ui dir>
import { createReadStream, existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const uiDir = path.resolve(process.argv[2] ?? 'ui');
const LOADS = 7;
const KEYS = 'technologies ltd';
const TARGET_LIST_MS = 100;
const TARGET_KEY_MS = 16;

// ---- 300 plausible records laid out around today in India -------------------------------------------------
function lcg(seed) {
  let s = seed >>> 0;
  return () => ((s = (s * 1664525 + 1013904223) >>> 0) / 2 ** 32);
}
const rand = lcg(20250812);
const pick = (list) => list[Math.floor(rand() * list.length)];
const indiaToday = new Date(Date.now() + 330 * 60_000);
const dayText = (offset) => {
  const d = new Date(Date.UTC(indiaToday.getUTCFullYear(), indiaToday.getUTCMonth(), indiaToday.getUTCDate() + offset));
  return d.toISOString().slice(0, 10);
};
const words = ['Aarav', 'Bharat', 'Crest', 'Deccan', 'Everest', 'Fortune', 'Ganga', 'Harit', 'Indus', 'Jyoti', 'Kaveri', 'Lotus'];
const kinds = ['Technologies', 'Infra', 'Foods', 'Pharma', 'Textiles', 'Finance', 'Energy', 'Logistics'];

function record(i, status) {
  const sme = rand() < 0.4;
  const max = Math.round(50 + rand() * 950);
  const start = status === 'Open' ? -Math.floor(rand() * 2) : status === 'Upcoming' ? 1 + Math.floor(rand() * 10) : -20 - Math.floor(rand() * 60);
  const end = start + 2 + Math.floor(rand() * 2);
  const gmp = rand() < 0.8 ? Math.round((rand() - 0.2) * max * 0.4) : null;
  return {
    ipoId: 500_000 + i,
    id: 500_000 + i,
    symbol: `BENCH${i}`,
    isin: `INE${String(i).padStart(6, '0')}01`,
    name: `${pick(words)} ${pick(kinds)} ${pick(['Ltd', 'Limited'])}`,
    exchange: pick(['NSE', 'BSE', 'Both']),
    subType: sme ? 'SME' : 'MAINBOARD',
    status,
    biddingStartDate: dayText(start),
    biddingEndDate: dayText(end),
    allotmentDate: dayText(end + 1),
    listingDate: dayText(end + 3),
    minPrice: Math.round(max * 0.95),
    maxPrice: max,
    lotSize: sme ? 1200 : Math.max(1, Math.round(15000 / max)),
    minBidQuantity: sme ? 2400 : Math.max(1, Math.round(15000 / max)),
    totalIssueSize_Amount: Math.round(rand() * 500000) / 100,
    logoUrl: '',
    gmp: gmp === null ? null : { gmp_value: gmp, gmP_percentage: Math.round((gmp / max) * 10000) / 100 },
    listingPrice: status === 'Closed' ? Math.round(max * (0.8 + rand() * 0.6)) : null,
    listingPrice_Percentage: status === 'Closed' ? Math.round((rand() * 60 - 20) * 100) / 100 : null,
  };
}
const lists = {
  Open: Array.from({ length: 100 }, (_, i) => record(i, 'Open')),
  Upcoming: Array.from({ length: 100 }, (_, i) => record(100 + i, 'Upcoming')),
  Closed: Array.from({ length: 100 }, (_, i) => record(200 + i, 'Closed')),
};

// ---- the built portal on a loopback port ---------------------------------------------------------------------
function servePortal() {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url ?? '/', 'http://x');
    let file = path.resolve(uiDir, '.' + decodeURIComponent(url.pathname));
    if (!file.startsWith(uiDir + path.sep) || !existsSync(file) || !statSync(file).isFile()) file = path.join(uiDir, 'index.html');
    const type = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml' }[path.extname(file)];
    res.writeHead(200, { 'Content-Type': type ?? 'application/octet-stream' });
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

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const max = (xs) => Math.max(...xs);
const fmt = (n) => n.toFixed(1).padStart(7);

async function main() {
  const server = await servePortal();
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--no-first-run',
      '--disable-quic',
      '--disable-sync',
    ],
  });
  const results = {};
  try {
    for (const [view, width] of [
      ['list', 1280],
      ['grid', 1000],
    ]) {
      const listMs = [];
      const keyMs = [];
      const listCpu = [];
      const keyCpu = [];
      for (let run = 0; run < LOADS; run++) {
        const context = await browser.newContext({ viewport: { width, height: 900 }, timezoneId: 'Asia/Kolkata', locale: 'en-IN', reducedMotion: 'reduce' });
        const page = await context.newPage();
        let renderers = [];
        let cpuAtAnswers;
        // Only loopback traffic: the time sync and every other service call are refused here, the list reads answered
        // (routes registered later take precedence).
        await page.route((url) => url.origin !== origin, (route) => route.abort());
        await page.route('**/api/ipo/CurrentUpcomingIPO*', (route) => {
          if (cpuAtAnswers === undefined) {
            renderers = rendererPids(process.pid);
            cpuAtAnswers = mainThreadCpuMs(renderers);
          }
          const status = new URL(route.request().url()).searchParams.get('status') === 'Upcoming' ? 'Upcoming' : 'Open';
          return route.fulfill({ status: 200, contentType: 'application/json', headers: { 'Access-Control-Allow-Origin': '*' }, body: JSON.stringify({ success: true, data: { ipos: lists[status] } }) });
        });
        await page.route('**/api/ipo/ClosedIPO*', (route) =>
          route.fulfill({ status: 200, contentType: 'application/json', headers: { 'Access-Control-Allow-Origin': '*' }, body: JSON.stringify({ success: true, data: { ipos: lists.Closed } }) }),
        );
        await page.goto(`${origin}/dashboard`);
        await page.waitForFunction(() => performance.getEntriesByName('ipo-dashboard:list-drawn').length > 0, null, { timeout: 30_000 });
        listCpu.push(mainThreadCpuMs(renderers) - cpuAtAnswers);
        listMs.push(await page.evaluate(() => performance.getEntriesByName('ipo-dashboard:list-drawn')[0].duration));
        const box = page.getByRole('searchbox', { name: 'Search IPOs' });
        await box.click();
        for (const key of KEYS) {
          const before = mainThreadCpuMs(renderers);
          await page.keyboard.press(key === ' ' ? 'Space' : key);
          await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
          keyCpu.push(mainThreadCpuMs(renderers) - before);
        }
        const keys = await page.evaluate(() => performance.getEntriesByName('ipo-dashboard:keystroke-drawn').map((e) => e.duration));
        if (keys.length !== KEYS.length) throw new Error(`expected ${KEYS.length} keystroke measures, got ${keys.length}`);
        keyMs.push(...keys);
        await context.close();
      }
      results[view] = { listMs, keyMs, listCpu, keyCpu };
    }
  } finally {
    await browser.close();
    server.close();
  }

  console.log('dashboard render, 300 IPOs (100 open / 100 upcoming / 100 closed), Chromium, reduced motion');
  // Figures scale with how busy the machine is; the load average says how far to trust them.
  console.log(`cores ${os.cpus().length}, load average ${os.loadavg().map((n) => n.toFixed(1)).join(' ')}`);
  console.log('wall: the page\'s performance measure; cpu: main-thread CPU time of the page over the same step');
  console.log('(the cpu figure of a keystroke also holds the input dispatch and the frame that follows it)');
  console.log(`${'figure'.padEnd(48)} ${'wall med'.padStart(8)} ${'wall max'.padStart(8)} ${'cpu med'.padStart(8)} ${'target'.padStart(7)}  wall/target  cpu/target`);
  for (const [view, r] of Object.entries(results)) {
    const rows = [
      [`${view} view: answers → list drawn (${LOADS} loads)`, r.listMs, r.listCpu, TARGET_LIST_MS],
      [`${view} view: keystroke → list drawn (${r.keyMs.length} keys)`, r.keyMs, r.keyCpu, TARGET_KEY_MS],
    ];
    for (const [label, xs, cpu, target] of rows) {
      console.log(
        `${label.padEnd(48)} ${fmt(median(xs)).padStart(8)} ${fmt(max(xs)).padStart(8)} ${fmt(median(cpu)).padStart(8)} ${fmt(target)}  ` +
          `${(median(xs) / target).toFixed(2).padStart(10)}x ${(median(cpu) / target).toFixed(2).padStart(10)}x`,
      );
    }
  }
}

main().catch((error) => {
  console.error(`dashboard-render: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
