// Starts the real desktop shell on its own X display with a fresh home folder and drives it over CDP.
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, chmodSync, rmSync, readFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { createServer } from 'node:net';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const build = resolve(root, process.env.BUILD || 'build');
export const fixtureShell = process.env.VELLORA_FIXTURE_SHELL || join(build, 'bin/vellora-fixture');
export const productShell = process.env.VELLORA_SHELL || join(build, 'bin/vellora');
export const x11Test = join(build, 'bin/vellora-x11-test');
const run = promisify(execFile);

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function waitFor(check, { timeout = 15000, interval = 100, what = 'condition' } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(interval);
  }
}

function freePort() {
  return new Promise((ok, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => ok(port));
    });
  });
}

// One X server per test file; its display number comes back through -displayfd. -noreset: by default the
// server resets when its last client disconnects, and a client that connects during the reset is refused
// ("cannot open display"). Between two tools of a test (a polling xwininfo going, the tray host coming)
// the server may have no client at all, so a reset would refuse the next one now and then.
export async function startDisplay() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const display = await new Promise((ok, fail) => {
    let text = '';
    xvfb.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) ok(`:${text.trim()}`);
    });
    xvfb.once('exit', (code) => fail(new Error(`Xvfb ended with ${code}`)));
  });
  return {
    display,
    async stop() {
      xvfb.kill('SIGTERM');
      await new Promise((r) => (xvfb.exitCode !== null ? r() : xvfb.once('exit', r)));
    },
  };
}

// A fresh per-run home: HOME, XDG data and Downloads folders, and recording stand-ins:
//  - the opener (VELLORA_OPENER_COMMAND): each address it is given, and the files it inherited;
//  - the system's URL handler (an xdg-open first on PATH): anything that reaches the desktop behind the
//    opener's back;
//  - the notification recorder (VELLORA_NOTIFICATION_COMMAND): each presented notification.
export function makeHome() {
  const dir = mkdtempSync(join(tmpdir(), 'vellora-shell-'));
  const home = join(dir, 'home');
  const bin = join(dir, 'bin');
  mkdirSync(join(home, 'Downloads'), { recursive: true });
  mkdirSync(bin);
  const script = (path, text) => {
    writeFileSync(path, text);
    chmodSync(path, 0o755);
  };
  const openerLog = join(dir, 'opened.txt');
  const openerFds = join(dir, 'opener-fds.txt');
  const opener = join(dir, 'opener.sh');
  // Every descriptor the opener holds, as ls prints it ("... 3 -> /path"). The listing runs in a subshell
  // that redirects its own output: a redirection of the script's shell would show up as a saved descriptor.
  script(opener, `#!/bin/sh\n(ls -l /proc/$$/fd/) >> '${openerFds}'\nprintf '%s\\n' "$1" >> '${openerLog}'\n`);
  const systemLog = join(dir, 'system-opened.txt');
  script(join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${systemLog}'\n`);
  const notificationLog = join(dir, 'notifications.txt');
  const notifier = join(dir, 'notifier.sh');
  script(notifier, `#!/bin/sh\nprintf '%s\\t%s\\n' "$1" "$2" >> '${notificationLog}'\n`);
  const lines = (path) => (existsSync(path) ? readFileSync(path, 'utf8').split('\n').filter(Boolean) : []);
  return {
    dir,
    home,
    bin,
    downloads: join(home, 'Downloads'),
    dataHome: join(home, '.local/share'),
    opener,
    notifier,
    opened: () => lines(openerLog),
    openerFds: () => inheritedFds(lines(openerFds), opener),
    systemOpened: () => lines(systemLog),
    notifications: () => lines(notificationLog),
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

// The descriptors above 2 in an "ls -l /proc/<pid>/fd/" listing, as "<number> <target>", leaving out the
// script that was listing them (the shell that runs a script keeps it open).
export function inheritedFds(listing, script) {
  const found = [];
  for (const line of listing) {
    const m = / (\d+) -> (.*)$/.exec(line);
    if (m && Number(m[1]) > 2 && m[2] !== script) found.push(`${m[1]} ${m[2]}`);
  }
  return found;
}

// Starts the shell; resolves once CDP answers (or the process ends first, for start-up failures).
export async function launch({ display, home, binary = fixtureShell, env = {}, connect = true }) {
  const port = await freePort();
  const child = spawn(binary, [], {
    env: {
      PATH: `${home.bin}:${process.env.PATH}`,
      HOME: home.home,
      XDG_DATA_HOME: home.dataHome,
      XDG_CONFIG_HOME: join(home.home, '.config'),
      XDG_RUNTIME_DIR: home.dir,
      DISPLAY: display.display,
      QTWEBENGINE_DISABLE_SANDBOX: '1',
      QTWEBENGINE_REMOTE_DEBUGGING: String(port),
      VELLORA_OPENER_COMMAND: home.opener,
      VELLORA_NOTIFICATION_COMMAND: home.notifier,
      VELLORA_UPDATER_ENDPOINT: 'http://127.0.0.1:9/latest.json',
      ...env,
    },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  const shell = {
    child,
    port,
    stderr: '',
    exited: new Promise((r) => child.once('exit', (code, signal) => r({ code, signal }))),
    lines() {
      return this.stderr.split('\n');
    },
    alive() {
      return child.exitCode === null && child.signalCode === null;
    },
  };
  child.stderr.on('data', (d) => (shell.stderr += d));
  let ended = false;
  shell.exited.then(() => (ended = true));
  await waitFor(
    async () => {
      if (ended) return true;
      try {
        const r = await fetch(`http://127.0.0.1:${port}/json/list`);
        const pages = await r.json();
        return pages.some((p) => p.type === 'page');
      } catch {
        return false;
      }
    },
    { timeout: 30000, what: 'the shell to start' },
  );
  if (ended) return shell;
  shell.connect = async () => {
    shell.browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`, { noDefaults: true });
    shell.page = await waitFor(() => shell.browser.contexts()[0]?.pages()[0], { what: 'the page' });
  };
  if (connect) await shell.connect();
  shell.stop = async () => {
    await shell.browser?.close().catch(() => {});
    if (shell.alive()) child.kill('SIGTERM');
    const timer = setTimeout(() => shell.alive() && child.kill('SIGKILL'), 5000);
    await shell.exited;
    clearTimeout(timer);
  };
  return shell;
}

// The X window of the shell (the top-level window titled after the product).
export async function windowId(display, pid) {
  const { stdout } = await run('xdotool', ['search', '--all', '--onlyvisible', '--pid', String(pid), '--name', 'Vellora'], {
    env: { ...process.env, DISPLAY: display.display },
  }).catch((e) => ({ stdout: e.stdout || '' }));
  return stdout.trim().split('\n').filter(Boolean)[0];
}

// Real key presses through the X server (CDP's key events never leave the page, so shortcuts the page leaves
// to the shell need these). Without a window manager the window is given the input focus directly.
export async function pressKeys(display, pid, keys) {
  const id = await waitFor(() => windowId(display, pid), { what: 'the shell window' });
  await x(display, 'xdotool', 'windowfocus', '--sync', id);
  await x(display, 'xdotool', 'key', keys);
}

export async function x(display, command, ...args) {
  return run(command, args, { env: { ...process.env, DISPLAY: display.display } });
}

// Asks a window to close the way a window manager does (there is none under Xvfb).
export const closeWindow = (display, id) => x(display, x11Test, 'close', id);

// Starts an XEmbed tray host (Debian's trayer) and waits until it owns the tray selection: the shell looks
// for a tray once, at start, so the host must be up first.
export async function startTrayHost(display) {
  const trayer = spawn('trayer', ['--edge', 'top', '--align', 'right', '--widthtype', 'pixel', '--width', '200', '--height', '32'], {
    env: { ...process.env, DISPLAY: display.display },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let stderr = '';
  trayer.stderr.on('data', (d) => (stderr += d));
  const exited = new Promise((r) => trayer.once('exit', r));
  let ended = false;
  exited.then(() => (ended = true));
  await waitFor(
    async () => {
      if (ended) throw new Error(`the tray host ended: ${stderr.trim()}`);
      return x(display, x11Test, 'tray-owner').then(
        () => true,
        () => false,
      );
    },
    { what: 'the tray host' },
  );
  return {
    async stop() {
      if (!ended) trayer.kill('SIGTERM');
      await exited;
    },
  };
}

// Our windows as the X server lists them (xdotool's search misses both the reparented icon and the menu).
export async function ourWindows(display) {
  const { stdout } = await x(display, 'xwininfo', '-root', '-tree');
  const found = [];
  for (const line of stdout.split('\n')) {
    const m = /^\s+(0x[0-9a-f]+) "Vellora": \(.+\)\s+(\d+)x(\d+)\+/.exec(line);
    if (m) found.push({ id: m[1], width: Number(m[2]), height: Number(m[3]) });
  }
  return found;
}

// A window's map state; "IsGone" when it was destroyed since it was listed.
export async function mapState(display, id) {
  const { stdout } = await x(display, 'xwininfo', '-id', id).catch(() => ({ stdout: '' }));
  return /Map State: (\w+)/.exec(stdout)?.[1] ?? 'IsGone';
}

// An open menu (the tray's or the page's context menu): a mapped window of ours, larger than the tray
// icon, far smaller than the main window.
export async function openMenu(display) {
  for (const w of await ourWindows(display)) {
    if (w.width > 64 && w.width < 600 && w.height < 400 && (await mapState(display, w.id)) === 'IsViewable') return w;
  }
  return undefined;
}

