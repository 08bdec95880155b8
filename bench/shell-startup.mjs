// Start-up to first contentful paint, measured from the moment the process is started: the desktop shell
// (embedded portal) against a minimal Qt WebEngine program showing a static page from a custom scheme.
// Runs alternate between the two; medians and the ratio are printed (target: shell within 1.25x).
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { createServer } from 'node:net';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const build = resolve(root, process.env.BUILD || 'build');
const runs = Number(process.env.STARTUP_RUNS || 7);
const programs = {
  shell: process.env.STARTUP_SHELL || join(build, 'bin/vellora'),
  floor: join(build, 'bin/shell_startup_floor'),
  // The same shell with the tests' one-page portal: separates the shell's own cost from the portal's.
  static: join(build, 'bin/vellora-fixture'),
};
const names = existsSync(programs.static) ? ['shell', 'floor', 'static'] : ['shell', 'floor'];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((ok) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

async function startDisplay() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const display = await new Promise((ok) => {
    let text = '';
    xvfb.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) ok(`:${text.trim()}`);
    });
  });
  return { display, stop: () => xvfb.kill('SIGTERM') };
}

// One CDP call over the page's WebSocket (Node's WebSocket client; shell-startup.sh enables it).
function evaluateOverCdp(wsUrl, expression) {
  return new Promise((ok, fail) => {
    const ws = new WebSocket(wsUrl);
    ws.onopen = () =>
      ws.send(JSON.stringify({ id: 1, method: 'Runtime.evaluate', params: { expression, returnByValue: true } }));
    ws.onmessage = (event) => {
      const msg = JSON.parse(String(event.data));
      if (msg.id !== 1) return;
      ws.close();
      if (msg.result?.result) ok(msg.result.result.value);
      else fail(new Error(JSON.stringify(msg)));
    };
    ws.onerror = () => fail(new Error('CDP connection failed'));
  });
}

async function once(name, display) {
  const home = mkdtempSync(join(tmpdir(), 'vellora-bench-'));
  mkdirSync(join(home, 'Downloads'));
  const port = await freePort();
  const started = Date.now();
  const child = spawn(programs[name], [], {
    env: {
      PATH: process.env.PATH,
      HOME: home,
      XDG_DATA_HOME: join(home, 'data'),
      XDG_CONFIG_HOME: join(home, 'config'),
      XDG_RUNTIME_DIR: home,
      DISPLAY: display,
      QTWEBENGINE_DISABLE_SANDBOX: '1',
      QTWEBENGINE_REMOTE_DEBUGGING: String(port),
      VELLORA_UPDATER_ENDPOINT: 'http://127.0.0.1:9/latest.json',
    },
    stdio: 'ignore',
  });
  try {
    const deadline = Date.now() + 30000;
    while (Date.now() < deadline) {
      try {
        const pages = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
        const page = pages.find((p) => p.type === 'page');
        if (page) {
          const fcp = await evaluateOverCdp(
            page.webSocketDebuggerUrl,
            `(() => { const e = performance.getEntriesByName('first-contentful-paint')[0];
                      return e ? performance.timeOrigin + e.startTime : 0; })()`,
          );
          if (fcp > 0) return fcp - started;
        }
      } catch {
        // not up yet
      }
      await sleep(50);
    }
    throw new Error(`${name}: no first contentful paint within 30 s`);
  } finally {
    child.kill('SIGTERM');
    await new Promise((r) => (child.exitCode !== null ? r() : child.once('exit', r)));
    rmSync(home, { recursive: true, force: true });
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const display = await startDisplay();
try {
  const times = { shell: [], floor: [], static: [] };
  for (const name of names) await once(name, display.display); // warm the disk cache; not counted
  for (let i = 0; i < runs; i++) {
    const order = i % 2 ? [...names].reverse() : names;
    for (const name of order) times[name].push(await once(name, display.display));
  }
  const shell = median(times.shell);
  const floor = median(times.floor);
  console.log(`start-up to first contentful paint, ${runs} alternating runs each (ms):`);
  console.log(`  shell (embedded portal): median ${shell.toFixed(0)}  [${times.shell.map((t) => t.toFixed(0)).join(' ')}]`);
  console.log(`  floor (minimal Qt WebEngine page): median ${floor.toFixed(0)}  [${times.floor.map((t) => t.toFixed(0)).join(' ')}]`);
  console.log(`  ratio shell/floor: ${(shell / floor).toFixed(2)}x (target 1.25x)`);
  if (times.static.length) {
    const still = median(times.static);
    console.log(`  shell with a one-page static portal: median ${still.toFixed(0)}  [${times.static.map((t) => t.toFixed(0)).join(' ')}]`);
    console.log(`  ratio static shell/floor: ${(still / floor).toFixed(2)}x (the shell's own share; the rest is the portal's)`);
  }
} finally {
  display.stop();
}
