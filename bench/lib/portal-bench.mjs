// What the portal benchmarks share: the local service, the portal built for it and served from a loopback port,
// Debian's Chromium, the main-thread CPU of its pages, and the figure tables they print.
import { execFileSync, spawn } from 'node:child_process';
import { createReadStream, existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// ---- the local service and the portal -------------------------------------------------------------------------
// Port 0: the service takes a free port and names it on stdout, so a bench never collides with another program.
export function startService(binary, args) {
  const child = spawn(binary, ['--port', '0', ...args], { stdio: ['ignore', 'pipe', 'ignore'] });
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

// Files are read per request, so the server can start before the portal is built into `dir`; unknown paths get
// index.html, as the portal's own routes need.
export function servePortal(dir) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.json': 'application/json', '.png': 'image/png', '.woff2': 'font/woff2' };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url ?? '/', 'http://x');
    let file = path.resolve(dir, '.' + decodeURIComponent(url.pathname));
    if (!file.startsWith(dir + path.sep) || !existsSync(file) || !statSync(file).isFile()) file = path.join(dir, 'index.html');
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The service's port is only known once it runs, and the portal takes its origin at build time.
export function buildPortal(uiDir, serviceOrigin, env = {}) {
  execFileSync(
    path.join(root, 'node_modules/.bin/vite'),
    ['build', '--config', path.join(root, 'portal/vite.config.ts'), '--outDir', uiDir, '--emptyOutDir', '--logLevel', 'warn'],
    { cwd: path.join(root, 'portal'), env: { ...process.env, VELLORA_SERVICE_ORIGIN: serviceOrigin, ...env }, stdio: ['ignore', 'ignore', 'inherit'] },
  );
}

// The portal's server comes first, as the service must know its origin; the portal is built last, for the
// service's port. Returns the server, the portal's origin and the service.
export async function startPortalWithService(uiDir, serviceBinary, serviceArgs, buildEnv = {}) {
  const server = await servePortal(uiDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const service = await startService(serviceBinary, [...serviceArgs, '--allowed-origins', origin]);
  try {
    buildPortal(uiDir, service.origin, buildEnv);
  } catch (error) {
    service.stop();
    server.close();
    throw error;
  }
  return { server, origin, service };
}

export function launchChromium() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run', '--disable-quic', '--disable-sync'],
  });
}

// ---- a session over the API: the one-time code comes from the service's SMS outbox ---------------------------
export async function signIn(api, dataDir, mobile) {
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

/** The portal opens signed in: what a sign-in leaves in localStorage (and `more`), set before any page script runs. */
export function rememberSession(context, token, mobile, more = {}) {
  return context.addInitScript(
    ([t, m, extra]) => {
      localStorage.setItem('authToken', t);
      localStorage.setItem('auth', '1');
      localStorage.setItem('mobileNumber', m);
      for (const [key, value] of Object.entries(extra)) localStorage.setItem(key, value);
    },
    [token, mobile, more],
  );
}

/** Accounts made in one request, as the portal's bulk import makes them; `tag` tells one bench's request id apart. */
export async function createAccounts(api, token, items, tag) {
  const answer = await fetch(`${api}/Applicants/bulk`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
    body: JSON.stringify({ items, source: 'web_bulk_import', clientRequestId: `req_${Date.now()}_${tag}` }),
  });
  if (!answer.ok) throw new Error(`bulk create: ${answer.status} ${await answer.text()}`);
}

// ---- the people the benches' accounts are made of: the same names and PAN shapes in every bench --------------
export const FIRST_NAMES = ['Aarav', 'Meera', 'Kabir', 'Isha', 'Rohan', 'Tara', 'Vikram', 'Nisha', 'Arjun', 'Diya'];
export const LAST_NAMES = ['Sharma', 'Iyer', 'Rao', 'Das', 'Menon', 'Gupta', 'Nair'];
export const LETTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';

/** The n-th made-up CDSL account holder: a valid PAN (repeating after 9,000 of a letter pair), client id and UPI ID. */
export function person(n) {
  const f = FIRST_NAMES[n % FIRST_NAMES.length];
  return {
    name: `${f} ${LAST_NAMES[Math.floor(n / FIRST_NAMES.length) % LAST_NAMES.length]}`,
    pan: `AB${LETTERS[n % 26]}P${LETTERS[Math.floor(n / 26) % 26]}${String(1000 + (n % 9000))}K`,
    clientId: `12081600${String(10_000_000 + n).slice(-8)}`,
    upi: `${f.toLowerCase()}.${n}@okaxis`,
  };
}

// ---- CPU time of the page's main thread -----------------------------------------------------------------------
// Two cores are shared with other work, so wall-clock figures stretch with the machine's load. The main thread's
// own CPU time (Linux schedstat, nanoseconds) does not: it is printed beside each wall-clock figure.

/** Every process's children, by parent id, as /proc lists them now. */
export function childrenOf() {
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
export function rendererPids(rootPid) {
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

export function mainThreadCpuMs(pids) {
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

// ---- figures and their tables ---------------------------------------------------------------------------------
// The upper median of an even count: a figure someone measured, never an average of two.
export const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
export const max = (xs) => Math.max(...xs);
export const fmt = (n, width = 8) => n.toFixed(1).padStart(width);
/** A ratio right-aligned under its heading (`width` is the heading's length less the "x"). */
export const ratio = (n, width) => `${n.toFixed(2).padStart(width)}x`;

// Figures stretch with how busy the machine is; the load average says how far to trust them.
export const machineLine = () => `cores ${os.cpus().length}, load average ${os.loadavg().map((n) => n.toFixed(1)).join(' ')}`;

/**
 * One row of a figure table, headings included: the label, then the cells (a number to one decimal, a text as it
 * is; [cell, width] for a column narrower than 8), then the ratios after two spaces.
 */
export function printRow(label, labelWidth, cells, ratios = []) {
  const cell = (c) => {
    const [value, width] = Array.isArray(c) ? c : [c, 8];
    return typeof value === 'number' ? fmt(value, width) : value.padStart(width);
  };
  const row = `${label.padEnd(labelWidth)} ${cells.map(cell).join(' ')}`;
  console.log(ratios.length ? `${row}  ${ratios.join(' ')}` : row);
}
