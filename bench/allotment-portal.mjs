// Drives the allotment page in Chromium against the local service while it checks the 100 PANs of one family, and
// prints the longest frame the page drew meanwhile (the gap between two animation frames, and the longest long
// task) beside the 50 ms target, from the choice of the IPO on a settled page until the summary appears; the
// summary's own entrance (600 ms) gets a line of its own. The family's PANs have no application in the IPO, so
// every answer is the registrar's "found without an application" and the results grow by one row per answer.
// The frame gaps are wall-clock and stretch with the machine's load; one further traced run per view gives the
// CPU time of the longest main-thread task and of the longest frame the compositor drew (software compositing:
// Chromium runs without a GPU here) until the summary appears, and of the longest compositor frame while it
// enters, which do not.
// Usage: node allotment-portal.mjs <ui dir to build into> <vellora-service binary>
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  FIRST_NAMES as first, LAST_NAMES as last, LETTERS as L, createAccounts, launchChromium, machineLine, max, median, printRow, ratio, rememberSession, signIn, startPortalWithService,
} from './lib/portal-bench.mjs';
import { startTrace, topLevelTasks } from './lib/trace.mjs';

const uiDir = path.resolve(process.argv[2] ?? 'ui');
const serviceBinary = path.resolve(process.argv[3] ?? 'build/bin/vellora-service');
const PANS = 100;
const RUNS = 3;
const IPO = 'Ganga Pipes and Fittings Ltd (GANGAPIPES)';
const TARGET_FRAME_MS = 50;
// Set in the page when the summary dialog appears: the check is over, and the dialog's own entrance is not part of
// the page checking PANs.
const SUMMARY_MARK = 'allotment-summary-shown';

async function seed(api, token) {
  const items = Array.from({ length: PANS }, (_, n) => ({
    fullName: `${first[n % first.length]} ${last[Math.floor(n / first.length) % last.length]}`,
    depositoryType: 'CDSL',
    paN_Base64: `BE${L[n % 26]}P${L[Math.floor(n / 26) % 26]}${String(5000 + n)}Q`,
    dpId_Base64: '',
    clientId_Base64: `12081600${String(30_000_000 + n).slice(-8)}`,
    upI_Base64: `bench.${n}@okaxis`,
    nickname: `Account ${n}`,
    bankName: '',
    bankIFSC: '',
    bankAccountNumber: '',
    isDefault: false,
  }));
  await createAccounts(api, token, items, 'allotbench');
  const pans = await fetch(`${api}/Allotment/pans`, { headers: { Authorization: `Bearer ${token}` } }).then((r) => r.json());
  if ((pans.data ?? []).length !== PANS) throw new Error(`expected ${PANS} PANs, the service lists ${(pans.data ?? []).length}`);
}

/**
 * From a Chromium trace: the longest top-level task (CPU ms) on the busiest renderer main thread, and the longest
 * frame the display compositor drew (CPU ms), both before the page's `SUMMARY_MARK`. Thread CPU time leaves out
 * the time the thread waited for a core.
 */
function traceCpuFigures(events) {
  const until = events.find((e) => e.name === SUMMARY_MARK)?.ts ?? Infinity;
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  const onThread = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || e.tdur === undefined || e.ts >= until) continue;
    const key = `${e.pid}:${e.tid}`;
    if (!onThread.has(key)) onThread.set(key, []);
    onThread.get(key).push(e);
  }
  const mains = [...onThread].filter(([key]) => names.get(key) === 'CrRendererMain').sort((a, b) => b[1].length - a[1].length);
  const mainTask = mains.length ? Math.max(0, ...topLevelTasks(mains[0][1]).map((e) => e.tdur / 1000)) : 0;
  const draws = events.filter((e) => e.ph === 'X' && e.name === 'DirectRenderer::DrawFrame' && e.tdur !== undefined);
  if (until === Infinity) throw new Error('the trace holds no summary mark');
  const drawCpu = (list) => Math.max(0, ...list.map((e) => e.tdur / 1000));
  // The summary's entrance on its own: a dimming that fades by opacity is drawn as a viewport-sized offscreen
  // pass on every frame of the fade, about 20 ms each without a GPU.
  return { mainTask, draw: drawCpu(draws.filter((e) => e.ts < until)), summaryDraw: drawCpu(draws.filter((e) => e.ts >= until)) };
}

/** One check of the IPO in a fresh page: the frame gaps and long tasks from the choice to the summary. */
async function measure(context, origin, serviceOrigin, traced = false) {
  const page = await context.newPage();
  await page.route((url) => url.origin !== origin && url.origin !== serviceOrigin, (route) => route.abort());
  await page.goto(`${origin}/allotment`);
  // A person reads the page before choosing: the choice is measured on a page that has finished loading.
  await page.waitForLoadState('networkidle');
  await page.getByRole('button', { name: /Select IPO/ }).click({ timeout: 30_000 });
  await page.getByRole('radio', { name: IPO }).waitFor();
  await page.evaluate((mark) => {
    // Frames are counted as the check's until the summary appears, and as the summary's after that.
    const state = { gaps: [], summaryGaps: [], longTasks: [], last: 0, chosenAt: 0, longest: 0, longestEnd: 0, running: true, summary: false };
    window.__frames = state;
    // Where in the check a long gap falls: the choice's click starts the clock.
    document.addEventListener('click', () => (state.chosenAt ||= performance.now()), true);
    new MutationObserver((_changes, observer) => {
      if (!document.querySelector('[role="dialog"]')) return;
      performance.mark(mark);
      state.summary = true;
      observer.disconnect();
    }).observe(document.body, { childList: true, subtree: true });
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (!state.summary) state.longTasks.push(e.duration);
    }).observe({ type: 'longtask' });
    const tick = (t) => {
      const gap = state.last ? t - state.last : 0;
      state.last = t;
      if (gap && state.summary) state.summaryGaps.push(gap);
      else if (gap) {
        state.gaps.push(gap);
        if (gap > state.longest) [state.longest, state.longestEnd] = [gap, t];
      }
      if (state.running) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }, SUMMARY_MARK);
  const trace = traced ? await startTrace(context, page, 'toplevel,viz,devtools.timeline,blink.user_timing') : undefined;
  const started = Date.now();
  await page.getByRole('radio', { name: IPO }).click();
  await page.getByRole('dialog', { name: /Allotment Check Complete/ }).waitFor({ timeout: 120_000 });
  const elapsed = Date.now() - started;
  // The summary closes itself after 4.5 s, sooner than a trace is handed over: read it first.
  const checked = await page.getByRole('dialog', { name: /Allotment Check Complete/ }).textContent();
  // The summary's entrance and the sorted list drawn under it.
  await page.waitForTimeout(600);
  const events = trace ? await trace.stop() : [];
  const figures = await page.evaluate(() => {
    window.__frames.running = false;
    const { gaps, summaryGaps, longTasks, chosenAt, longestEnd } = window.__frames;
    return { gaps, summaryGaps, longTasks, longestAt: longestEnd - chosenAt };
  });
  if (!checked?.includes(`Checked ${PANS} PAN(s).`)) throw new Error(`summary: ${checked}`);
  await page.close();
  return { ...figures, elapsed, ...(traced ? { cpu: traceCpuFigures(events) } : {}) };
}

async function main() {
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'vellora-bench-allotment-'));
  const { server, origin, service } = await startPortalWithService(uiDir, serviceBinary, ['--data-dir', dataDir, '--otp-send-limit', '1000']);
  const api = `${service.origin}/api`;

  const mobile = '8123500000';
  const token = await signIn(api, dataDir, mobile);
  await seed(api, token);

  const browser = await launchChromium();
  const results = [];
  try {
    for (const [view, width] of [
      ['list', 1280],
      ['grid', 1000],
    ]) {
      const context = await browser.newContext({ viewport: { width, height: 900 }, timezoneId: 'Asia/Kolkata', locale: 'en-IN' });
      await rememberSession(context, token, mobile, { siteTourCompleted: '1' });
      for (let run = 0; run < RUNS; run++) results.push({ view, ...(await measure(context, origin, service.origin)) });
      results.push({ view, traced: true, ...(await measure(context, origin, service.origin, true)) });
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
    service.stop();
    rmSync(dataDir, { recursive: true, force: true });
  }

  console.log(`allotment page, local service, Chromium: one family of ${PANS} PANs checked one PAN at a time (${RUNS} runs per view, and one traced)`);
  console.log(machineLine());
  printRow('figure', 56, ['median', 'max', 'target'], ['max/target']);
  for (const view of ['list', 'grid']) {
    const runs = results.filter((r) => r.view === view && !r.traced);
    const traced = results.find((r) => r.view === view && r.traced);
    const longest = runs.map((r) => Math.max(...r.gaps));
    const tasks = runs.map((r) => Math.max(0, ...r.longTasks));
    const line = (label, xs) => printRow(label, 56, [median(xs), max(xs), TARGET_FRAME_MS], [ratio(max(xs) / TARGET_FRAME_MS, 9)]);
    line(`${view}: longest frame gap while checking (ms)`, longest);
    line(`${view}: longest long task while checking (ms)`, tasks);
    line(`${view}: longest frame gap as the summary appears (ms)`, runs.map((r) => Math.max(0, ...r.summaryGaps)));
    line(`${view}: longest main-thread task, CPU, traced run (ms)`, [traced.cpu.mainTask]);
    line(`${view}: longest compositor frame, CPU, traced run (ms)`, [traced.cpu.draw]);
    line(`${view}: summary entrance: longest compositor frame, CPU (ms)`, [traced.cpu.summaryDraw]);
    console.log(`${view}: ${PANS} PANs checked in ${runs.map((r) => `${r.elapsed} ms`).join(', ')}; frames drawn ${runs.map((r) => r.gaps.length).join(', ')}`);
    console.log(`${view}: the longest gap while checking ended ${runs.map((r) => `${Math.round(r.longestAt)} ms`).join(', ')} after the choice`);
  }
}

main().catch((error) => {
  console.error(`allotment-portal: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
