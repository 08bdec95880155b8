// Drives the portal in Chromium against the local service started with 300 generated IPOs and prints the figures
// of the dashboard's performance marks (see portal/ipo/dashboard/perf.ts).
// Usage: node dashboard-render.mjs <ui dir to build into> <vellora-service binary>
import { execFileSync, spawn } from 'node:child_process';
import { createReadStream, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const uiDir = path.resolve(process.argv[2] ?? 'ui');
const serviceBinary = path.resolve(process.argv[3] ?? 'build/bin/vellora-service');
const LOADS = 7;
const KEYS = 'technologies ltd';
const TARGET_LIST_MS = 100;
const TARGET_KEY_MS = 16;

// ---- the local service with its generated set: 100 open, 100 upcoming, 100 closed --------------------------------
function startService(allowedOrigin) {
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'vellora-bench-'));
  const child = spawn(serviceBinary, ['--port', '0', '--data-dir', dataDir, '--generated-ipos', '300', '--allowed-origins', allowedOrigin], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const stop = () => {
    child.kill('SIGTERM');
    rmSync(dataDir, { recursive: true, force: true });
  };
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
  const service = await startService(origin);
  // The portal is built for this run's service; the static server reads files per request.
  execFileSync('npx', ['--no-install', 'vite', 'build', '--config', 'portal/vite.config.ts', '--outDir', uiDir, '--emptyOutDir', '--logLevel', 'warn'], {
    env: { ...process.env, VELLORA_SERVICE_ORIGIN: service.origin },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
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
        // Only this machine: the portal and the service. The first list answer marks where the CPU measure starts.
        await page.route((url) => url.origin !== origin && url.origin !== service.origin, (route) => route.abort());
        await page.route('**/api/ipo/CurrentUpcomingIPO*', async (route) => {
          const response = await route.fetch();
          if (cpuAtAnswers === undefined) {
            renderers = rendererPids(process.pid);
            cpuAtAnswers = mainThreadCpuMs(renderers);
          }
          return route.fulfill({ response });
        });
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
    service.stop();
  }

  console.log('dashboard render, local service with 300 generated IPOs (100 open / 100 upcoming / 100 closed), Chromium, reduced motion');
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
