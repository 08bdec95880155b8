// The idle cost of the desktop shell beside the minimal WebEngine floor (see shell-idle.sh).
// The shell shows the real portal, built for a local service with its demo data and opened through the
// shell's start address setting (the embedded table would need the service on its built-in port), on the
// dashboard's Open tab. Environment: IDLE_REST_S (20), IDLE_MEASURE_S (30).
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startDisplay, makeHome, launch, sleep } from '../tests/shell/lib/shell.mjs';
import { childrenOf, machineLine, startPortalWithService } from './lib/portal-bench.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const build = path.resolve(root, process.env.BUILD || 'build');
const binaries = {
  shell: process.env.IDLE_SHELL || path.join(build, 'bin/vellora'),
  floor: path.join(build, 'bin/shell_startup_floor'),
  service: path.join(build, 'bin/vellora-service'),
};
const REST_S = Number(process.env.IDLE_REST_S || 20);
const MEASURE_S = Number(process.env.IDLE_MEASURE_S || 30);
const TARGET_CPU_POINTS = 2;
const TARGET_PSS_RATIO = 1.4;
const TICKS = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;

// ---- the process tree: CPU ticks and PSS ------------------------------------------------------------------------
function tree(rootPid) {
  const children = childrenOf();
  const found = [rootPid];
  for (let i = 0; i < found.length; i++) found.push(...(children.get(found[i]) ?? []));
  return found;
}

function kindOf(pid) {
  try {
    const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    const type = /--type=([\w-]+)/.exec(cmdline)?.[1];
    if (!type) return 'browser (the program, in-process GPU and network)';
    if (type === 'utility') return `utility (${/--utility-sub-type=([\w.-]+)/.exec(cmdline)?.[1] ?? '?'})`;
    return type;
  } catch {
    return 'gone';
  }
}

function cpuTicks(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]); // utime, stime
    } catch {
      // ended
    }
  }
  return ticks;
}

function pssKiB(pid) {
  try {
    return Number(/^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0);
  } catch {
    return 0;
  }
}

// Rests, then measures: CPU over the window (processes of the tree at its start and end), then PSS per kind.
async function measure(rootPid) {
  await sleep(REST_S * 1000);
  const before = tree(rootPid);
  const ticks0 = cpuTicks(before);
  const t0 = process.hrtime.bigint();
  await sleep(MEASURE_S * 1000);
  const after = tree(rootPid);
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  const ticks1 = cpuTicks(after);
  const cpu = ((ticks1 - ticks0) / TICKS / seconds) * 100;
  const kinds = new Map();
  let pss = 0;
  for (const pid of after) {
    const kib = pssKiB(pid);
    pss += kib;
    const kind = kindOf(pid);
    kinds.set(kind, (kinds.get(kind) ?? 0) + kib);
  }
  return { cpu, pss: pss / 1024, kinds, processes: after.length };
}

// ---- the two programs ---------------------------------------------------------------------------------------
async function measureFloor(display) {
  const home = makeHome();
  const child = spawn(binaries.floor, [], {
    env: { PATH: process.env.PATH, HOME: home.home, XDG_RUNTIME_DIR: home.dir, DISPLAY: display.display, QTWEBENGINE_DISABLE_SANDBOX: '1' },
    stdio: 'ignore',
  });
  try {
    return await measure(child.pid);
  } finally {
    child.kill('SIGTERM');
    await new Promise((r) => (child.exitCode !== null ? r() : child.once('exit', r)));
    home.remove();
  }
}

async function measureShell(display, portal) {
  const home = makeHome();
  const shell = await launch({ display, home, binary: binaries.shell, env: { VELLORA_DESKTOP_URL: `${portal}/dashboard` } });
  try {
    if (!shell.page) throw new Error(`the shell ended during start-up:\n${shell.stderr}`);
    // The Open tab with its cards drawn.
    await shell.page.waitForFunction(
      () =>
        performance.getEntriesByName('ipo-dashboard:list-drawn').length > 0 &&
        /^Open IPO \([1-9]/.test(document.querySelector('[role="tab"][aria-selected="true"]')?.textContent ?? ''),
      null,
      { timeout: 60000 },
    );
    const shown = await shell.page.evaluate(() => document.querySelector('[role="tab"][aria-selected="true"]').textContent);
    // The driver leaves; nothing of it runs during the measure.
    await shell.browser.close();
    return { ...(await measure(shell.child.pid)), shown };
  } finally {
    await shell.stop();
    home.remove();
  }
}

const fmt = (n, digits = 1) => n.toFixed(digits).padStart(7);

async function main() {
  // The portal is served from a folder filled after the service is up: it is built for that service.
  const uiDir = mkdtempSync(path.join(os.tmpdir(), 'vellora-idle-ui-'));
  // The local service with its demo data.
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'vellora-idle-service-'));
  const { server: files, origin: portalOrigin, service } = await startPortalWithService(uiDir, binaries.service, ['--data-dir', dataDir]);
  let display;
  try {
    display = await startDisplay();
    const floor = await measureFloor(display);
    const shell = await measureShell(display, portalOrigin);
    report(shell, floor);
  } finally {
    service.stop();
    rmSync(dataDir, { recursive: true, force: true });
    files.close();
    await display?.stop();
    rmSync(uiDir, { recursive: true, force: true });
  }
}

function report(shell, floor) {
  console.log(`idle cost after ${REST_S} s of rest, CPU over ${MEASURE_S} s, whole process tree, Xvfb (software compositing)`);
  console.log(`${machineLine()} (CPU figures of a busy machine run high)`);
  console.log(`shell: ${shell.shown} on the dashboard, ${shell.processes} processes; floor: a static page, ${floor.processes} processes`);
  console.log(`${'figure'.padEnd(34)} ${'shell'.padStart(7)} ${'floor'.padStart(7)}  result`);
  const above = shell.cpu - floor.cpu;
  console.log(
    `${'CPU, % of one core'.padEnd(34)} ${fmt(shell.cpu, 2)} ${fmt(floor.cpu, 2)}  ${above >= 0 ? '+' : ''}${above.toFixed(2)} points above the floor (target at most +${TARGET_CPU_POINTS})`,
  );
  console.log(
    `${'PSS, MiB'.padEnd(34)} ${fmt(shell.pss)} ${fmt(floor.pss)}  ${(shell.pss / floor.pss).toFixed(2)}x the floor (target at most ${TARGET_PSS_RATIO}x)`,
  );
  console.log('PSS by process, MiB (shell / floor):');
  const kinds = new Set([...shell.kinds.keys(), ...floor.kinds.keys()]);
  for (const kind of kinds) {
    console.log(`  ${kind.padEnd(52)} ${fmt((shell.kinds.get(kind) ?? 0) / 1024)} ${fmt((floor.kinds.get(kind) ?? 0) / 1024)}`);
  }
}

main().catch((error) => {
  console.error(`shell-idle: ${error instanceof Error ? error.stack : String(error)}`);
  process.exit(1);
});
