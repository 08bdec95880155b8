// Temporary: CPU profile of answers → list drawn.
import { execFileSync, spawn } from 'node:child_process';
import { createReadStream, existsSync, mkdtempSync, statSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
const uiDir = '/tmp/x/ui';
const serviceBinary = '/work/wt/bin/vellora-service';
function startService(allowedOrigin) {
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'vellora-prof-'));
  const child = spawn(serviceBinary, ['--port', '0', '--data-dir', dataDir, '--generated-ipos', '300', '--allowed-origins', allowedOrigin], { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve) => { let t=''; child.stdout.on('data', (c) => { t += c; const m = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(t); if (m) resolve({ origin: m[1], stop: () => child.kill() }); }); });
}
function servePortal() {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url ?? '/', 'http://x');
    let file = path.resolve(uiDir, '.' + decodeURIComponent(url.pathname));
    if (!file.startsWith(uiDir + path.sep) || !existsSync(file) || !statSync(file).isFile()) file = path.join(uiDir, 'index.html');
    const type = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml' }[path.extname(file)];
    res.writeHead(200, { 'Content-Type': type ?? 'application/octet-stream' }); createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
const server = await servePortal();
const origin = `http://127.0.0.1:${server.address().port}`;
const service = await startService(origin);
if (!process.env.NOBUILD) execFileSync('npx', ['--no-install', 'vite', 'build', '--config', 'portal/vite.config.ts', '--outDir', uiDir, '--emptyOutDir', '--logLevel', 'warn', '--minify', 'false'], { env: { ...process.env, VELLORA_SERVICE_ORIGIN: service.origin }, stdio: 'inherit' });
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run'] });
const context = await browser.newContext({ viewport: { width: Number(process.env.W ?? 1280), height: 900 }, timezoneId: 'Asia/Kolkata', locale: 'en-IN', reducedMotion: 'reduce' });
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
let started = false;
await page.route('**/api/ipo/CurrentUpcomingIPO*', async (route) => { const response = await route.fetch(); if (!started) { started = true; await cdp.send('Profiler.start'); } return route.fulfill({ response }); });
await page.goto(`${origin}/dashboard`);
await page.waitForFunction(() => performance.getEntriesByName('ipo-dashboard:list-drawn').length > 0, null, { timeout: 30000 });
const { profile } = await cdp.send('Profiler.stop');
console.log('list-drawn', await page.evaluate(() => performance.getEntriesByName('ipo-dashboard:list-drawn')[0].duration));
const self = new Map();
const byId = new Map(profile.nodes.map((n) => [n.id, n]));
const dt = profile.timeDeltas; const counts = new Map();
profile.samples.forEach((id, i) => counts.set(id, (counts.get(id) ?? 0) + (dt[i] ?? 0)));
for (const [id, us] of counts) { const n = byId.get(id); const key = `${n.callFrame.functionName || '(anon)'} ${n.callFrame.url.split('/').pop()}:${n.callFrame.lineNumber}`; self.set(key, (self.get(key) ?? 0) + us); }
const rows = [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 40);
for (const [k, us] of rows) console.log((us / 1000).toFixed(1).padStart(7), k);
writeFileSync('/tmp/x/prof.cpuprofile', JSON.stringify(profile));
await browser.close(); server.close(); service.stop();
