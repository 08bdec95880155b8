// Drives the portal in Chromium against the local service started with 300 generated IPOs and prints the figures
// of the dashboard's performance marks (see portal/ipo/dashboard/perf.ts), beside a floor measured in the same
// run: the same rows drawn as plain DOM without React, on the same page styles, from the same answers.
// Usage: node dashboard-render.mjs <ui dir to build into> <vellora-service binary>
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fmt, launchChromium, machineLine, mainThreadCpuMs, max, median, printRow, ratio, rendererPids, startPortalWithService } from './lib/portal-bench.mjs';
import { measureCpuMs, startTrace } from './lib/trace.mjs';

const uiDir = path.resolve(process.argv[2] ?? 'ui');
const serviceBinary = path.resolve(process.argv[3] ?? 'build/bin/vellora-service');
const LOADS = 11;
const KEYS = 'technologies ltd';
const TARGET_LIST_MS = 100;
const TARGET_KEY_MS = 16;
const TARGET_FLOOR_RATIO = 2;
// The rows the dashboard draws in the measured step, the rest following in the next frames: its first
// screenful of the table (FIRST_ROWS in portal/ipo/dashboard/IpoTable.tsx) and its first two rows of cards
// (FIRST_CARDS in portal/ipo/dashboard/Dashboard.tsx). The floor draws as many.
const FIRST_SLICE = { list: 8, grid: 4 };
const FLOOR_MEASURE = 'dashboard-floor:drawn';

// ---- the floor: the same first rows (list) or cards (grid) written with plain DOM calls -------------------------
// Runs in the page. It starts from the parsed answers, as the dashboard's measure does, joins and orders them the
// same way, formats the same texts and lays the result out before returning.
function drawFloor({ view, rows, measure }) {
  const { open, upcoming } = window.__floorAnswers;
  performance.mark('dashboard-floor:start');
  const started = performance.now();
  const seen = new Set();
  const records = [];
  for (const r of [...open, ...upcoming]) {
    const id = String(r.ipoId ?? r.id ?? r.symbol ?? '');
    if (!id || seen.has(id)) continue;
    seen.add(id);
    records.push(r);
  }
  const day = (t) => (typeof t === 'string' ? Date.parse(t.slice(0, 10)) : NaN);
  records.sort((a, b) => (day(a.biddingStartDate) || Infinity) - (day(b.biddingStartDate) || Infinity));
  const shown = records.filter((r) => r.status === 'Open').slice(0, rows);
  const money = new Intl.NumberFormat('en-IN', { maximumFractionDigits: 2 });
  const months = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
  const el = (tag, className, text) => {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  };
  const host = document.querySelector('.ipod-page');
  host.querySelector('.ipod-error')?.remove();
  const crores = new Intl.NumberFormat('en-IN', { minimumFractionDigits: 2, maximumFractionDigits: 2 });
  const rupees = (n) => `₹${money.format(n)}`;
  const signed = (n) => (n > 0 ? `+${rupees(n)}` : n < 0 ? `-${rupees(-n)}` : rupees(0));
  const tone = (n) => (n === undefined || n === 0 ? 'neutral' : n > 0 ? 'profit' : 'loss');
  const paise = (n) => Math.round(n * 100) / 100;
  const suffix = (d) => (d % 100 >= 11 && d % 100 <= 13 ? 'th' : ['th', 'st', 'nd', 'rd'][d % 10] ?? 'th');
  const fields = (t) => String(t ?? '').slice(0, 10).split('-').map(Number);
  const dayMonth = ([, m, d]) => `${d}${suffix(d)} ${months[m - 1]}`;
  const ordinal = (t) => (t ? `${dayMonth(fields(t))} ${fields(t)[0]}` : '—');
  const range = (a, b) => (fields(a)[0] === fields(b)[0] ? `${dayMonth(fields(a))}-${dayMonth(fields(b))} ${fields(a)[0]}` : `${ordinal(a)}-${ordinal(b)}`);
  // India has no daylight saving: its calendar day and clock are UTC moved by 5:30.
  const indiaNow = Date.now() + 330 * 60_000;
  const today = new Date(indiaNow).toISOString().slice(0, 10);
  const cardTexts = (r) => {
    const gmp = r.gmp?.gmp_value;
    const max = Number(r.maxPrice);
    const pct = r.gmp?.gmP_percentage ?? (gmp / max) * 100;
    const closesToday = String(r.biddingEndDate ?? '').slice(0, 10) === today;
    const [h, m] = String(r.dailyEndTime ?? (r.subType === 'SME' ? '16:00' : '17:00')).split(':').map(Number);
    const left = Math.max(0, Math.floor((Date.parse(`${today}T00:00:00Z`) + (h * 60 + m) * 60_000 - indiaNow) / 1000));
    const units = [[Math.floor(left / 86400), 'd'], [Math.floor((left % 86400) / 3600), 'h'], [Math.floor((left % 3600) / 60), 'm'], [left % 60, 's']];
    const first = units.findIndex(([n]) => n > 0);
    const investment = rupees(max * r.minBidQuantity);
    const issueSize = `₹${crores.format(r.totalIssueSize_Amount)} Cr`;
    const allotment = ordinal(r.allotmentDate);
    const listing = ordinal(r.listingDate);
    const boardName = r.subType === 'SME' ? 'SME' : 'Mainboard';
    return {
      title: `${r.name} (${r.exchange})`,
      premium: gmp === undefined ? '₹00' : `₹${Number.isInteger(gmp) ? gmp : gmp.toFixed(2)} (${pct.toFixed(2)}%)`,
      premiumTone: tone(gmp),
      estimates: gmp === undefined ? undefined : [
        ['Est. Listing Price', rupees(paise(max + gmp)), 'neutral'],
        ['Est. Gain per Lot', signed(paise(gmp * r.lotSize)), tone(gmp * r.lotSize)],
        ['Est. Gain per Min. Application', signed(paise(gmp * r.minBidQuantity)), tone(gmp * r.minBidQuantity)],
      ],
      countdown: closesToday ? { text: `Closes in ${units.slice(first === -1 ? 3 : first).map(([n, u]) => `${n}${u}`).join(' ')}`, urgent: left <= 15 * 60 } : undefined,
      range: range(r.biddingStartDate, r.biddingEndDate),
      band: `₹${r.minPrice} - ₹${r.maxPrice}`,
      rows: [
        ['Lot Size', `${r.lotSize} shares`],
        ['Min. Bid Qty', String(r.minBidQuantity)],
        ['Approx. Investment', investment],
        ['Issue Size', issueSize],
        ['Open and Close Date Range', range(r.biddingStartDate, r.biddingEndDate)],
        ['Allotment Date', allotment],
        ['Subscribed', null],
        ['Listing Date', listing],
        ['IPO Type', boardName],
      ],
      investment,
      issueSize,
      allotment,
      listing,
      boardName,
      board: r.subType === 'SME' ? 'sme' : 'main',
    };
  };
  const attrs = (node, pairs) => {
    for (const [name, value] of pairs) node.setAttribute(name, value);
    return node;
  };
  const estimatesList = (t, className) => {
    const list = attrs(el('dl', className), [['aria-label', 'Estimates from the GMP']]);
    for (const [label, value, shade] of t.estimates) {
      const row = el('div', 'ipod-row');
      row.append(el('dt', '', `${label}*`), el('dd', `v-figures ipod-${shade}`, value));
      list.append(row);
    }
    return list;
  };
  const countdownOf = (t) => {
    const countdown = el('span', `ipod-countdown${t.countdown.urgent ? ' ipod-countdown--urgent' : ''}`);
    countdown.append(attrs(el('span', 'ipod-pulse-dot'), [['aria-hidden', 'true']]), t.countdown.text);
    return countdown;
  };
  if (view === 'list') {
    // The dashboard's table element for element: fixed layout (the column widths come from the page's
    // styles), sortable headers, and in each row the same tags, classes, attributes and texts as its first
    // render draws them.
    const wrap = el('div', 'ipod-table-wrap');
    const table = el('table', 'ipod-table ipod-table--fixed');
    const head = el('tr');
    const sortable = new Set(['Premium Rumour*', 'Issue Size', 'Key Dates']);
    for (const h of ['IPO Name', 'Premium Rumour*', 'Est. Listing & Gain*', 'Issue Size', 'Price Range & Lot Size', 'Amount to Invest', 'Subscribed', 'Key Dates', 'Action']) {
      const th = attrs(el('th', '', sortable.has(h) ? undefined : h), [['scope', 'col']]);
      if (sortable.has(h)) {
        th.setAttribute('aria-sort', 'none');
        const button = attrs(el('button', 'ipod-sort-header', h), [['type', 'button']]);
        button.append(attrs(el('span', 'ipod-sort-arrow', '↕'), [['aria-hidden', 'true']]));
        th.append(button);
      }
      head.append(th);
    }
    table.append(el('thead'), el('tbody'));
    table.tHead.append(head);
    shown.forEach((r, i) => {
      const t = cardTexts(r);
      const tr = el('tr', 'ipod-enter');
      tr.style.setProperty('--stagger', String(Math.min(i, 10)));
      const name = el('td');
      const nameCell = el('div', 'ipod-name-cell');
      if (r.logoUrl) {
        const img = attrs(el('img', 'ipod-logo'), [['alt', `${t.title} company logo`], ['loading', 'lazy'], ['referrerpolicy', 'no-referrer']]);
        img.src = r.logoUrl;
        nameCell.append(img);
      }
      const nameText = el('div');
      const tags = el('div', 'ipod-name-tags');
      tags.append(el('span', `ipod-board ipod-board--${t.board}`, t.boardName));
      nameText.append(attrs(el('span', 'ipod-title-link', t.title), [['role', 'link'], ['tabindex', '0'], ['title', `View details for ${t.title}`]]), tags);
      nameCell.append(nameText);
      name.append(nameCell);
      const premium = el('td');
      premium.append(el('span', `v-figures ipod-${t.premiumTone}`, t.premium));
      const estimate = el('td');
      estimate.append(t.estimates ? estimatesList(t, 'ipod-estimates ipod-estimates--compact') : el('span', 'ipod-muted', '—'));
      const price = el('td');
      price.append(el('div', 'v-figures', t.band), el('div', 'ipod-muted', `Lot Size: ${r.lotSize} shares`), el('div', 'ipod-muted', `Min. Qty: ${r.minBidQuantity} shares`));
      const subscribed = el('td');
      subscribed.append(el('span', 'ipod-muted', '—'));
      const dates = el('td', 'ipod-key-dates');
      dates.append(el('div', '', t.range), el('div', 'ipod-muted', `Allotment: ${t.allotment}`), el('div', 'ipod-muted', `Listing: ${t.listing}`));
      if (t.countdown) dates.append(countdownOf(t));
      const actions = el('td');
      const buttons = el('div', 'ipod-row-actions');
      buttons.append(
        attrs(el('button', 'ipod-btn ipod-btn--ghost', 'View More'), [['type', 'button']]),
        attrs(el('button', 'ipod-btn ipod-btn--primary', 'Apply Now'), [['type', 'button']]),
      );
      actions.append(buttons);
      tr.append(name, premium, estimate, el('td', 'v-figures', t.issueSize), price, el('td', 'v-figures', t.investment), subscribed, dates, actions);
      table.tBodies[0].append(tr);
    });
    wrap.append(table);
    if (shown.some((r) => r.gmp?.gmp_value !== undefined)) wrap.append(el('p', 'ipod-footnote', '* Estimates from the grey market premium (GMP), not a forecast.'));
    host.append(wrap);
  } else {
    // The dashboard's card element for element: the same tags, classes, attributes and texts as its first
    // render draws them (subscription multiples are not read yet there, so "Subscribed" shows a dash).
    const grid = el('div', 'ipod-grid');
    shown.forEach((r, i) => {
      const t = cardTexts(r);
      const card = attrs(el('article', 'ipod-card ipod-enter'), [['aria-label', t.title]]);
      card.style.setProperty('--stagger', String(Math.min(i, 10)));
      const head = el('header', 'ipod-card-head');
      const img = attrs(el('img', 'ipod-logo'), [['alt', `${t.title} company logo`], ['loading', 'lazy'], ['referrerpolicy', 'no-referrer']]);
      img.src = r.logoUrl;
      const heading = el('div', 'ipod-card-heading');
      const h3 = el('h3', 'ipod-card-title');
      h3.append(attrs(el('span', 'ipod-title-link', t.title), [['role', 'link'], ['tabindex', '0'], ['title', `View details for ${t.title}`]]));
      heading.append(h3, el('p', 'ipod-muted', t.range));
      if (t.countdown) heading.append(countdownOf(t));
      const chip = attrs(el('span', 'ipod-chip ipod-chip--open'), [['aria-label', 'IPO status: Open'], ['role', 'status']]);
      chip.append(attrs(el('span', 'ipod-live-dot'), [['aria-hidden', 'true']]), 'Open');
      head.append(img, heading, chip);
      const premium = el('div', 'ipod-premium');
      const left = el('div');
      left.append(el('span', 'ipod-label', 'Premium Rumour*'), el('span', `ipod-premium-value v-figures ipod-${t.premiumTone}`, t.premium));
      const right = el('div');
      right.append(el('span', 'ipod-label', 'Price Range'), el('span', 'ipod-price v-figures', t.band));
      premium.append(left, right);
      card.append(head, premium);
      if (t.estimates) card.append(estimatesList(t, 'ipod-estimates'));
      const rowsList = el('dl', 'ipod-rows');
      for (const [label, value] of t.rows) {
        const row = el('div', 'ipod-row');
        const dd = el('dd');
        if (value === null) dd.append(el('span', 'ipod-muted', '—'));
        else if (label === 'IPO Type') dd.append(el('span', `ipod-board ipod-board--${t.board}`, value));
        else dd.textContent = value;
        row.append(el('dt', '', label), dd);
        rowsList.append(row);
      }
      card.append(rowsList);
      if (t.estimates) card.append(el('p', 'ipod-footnote', '* Estimates from the grey market premium (GMP), not a forecast.'));
      const actions = el('footer', 'ipod-card-actions');
      actions.append(
        attrs(el('button', 'ipod-btn ipod-btn--ghost', 'View More'), [['type', 'button']]),
        attrs(el('button', 'ipod-btn ipod-btn--primary', 'Apply Now'), [['type', 'button']]),
      );
      card.append(actions);
      grid.append(card);
    });
    host.append(grid);
  }
  void document.body.offsetHeight;
  const ms = performance.now() - started;
  performance.measure(measure, 'dashboard-floor:start');
  const items = [...document.querySelectorAll(view === 'list' ? '.ipod-table tbody > tr' : '.ipod-grid > .ipod-card')];
  return { ms, elements: items.reduce((n, item) => n + 1 + item.querySelectorAll('*').length, 0) };
}

// What the first items draw, element by element: tag, classes, attribute names and own text. Left out: what
// changes after the measured step on the dashboard's page (the subscription multiples read once a card is
// shown, the one-off glow of a newly open IPO) and a countdown's figures, which move between two pages. Runs
// in the page; equal signatures mean the floor draws the dashboard's markup.
function markupOf({ view, rows }) {
  const items = [...document.querySelectorAll(view === 'list' ? '.ipod-table tbody > tr' : '.ipod-grid > .ipod-card')].slice(0, rows);
  const later = (e) => {
    const cell = e.parentElement?.closest('dd, td');
    return cell?.tagName === 'DD' && cell.previousElementSibling?.textContent === 'Subscribed';
  };
  const line = (e) => {
    const names = [...e.attributes].map((a) => a.name).filter((n) => n !== 'class').sort().join(',');
    const own = [...e.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.nodeValue).join('');
    const classes = e.className.replace(' ipod-chip--fresh', '');
    return `${e.tagName}.${classes}[${names}]${own.replace(/^Closes in .*/, 'Closes in …')}`;
  };
  return items.map((item) => [item, ...item.querySelectorAll('*')].filter((e) => !later(e)).map(line).join('\n')).join('\n');
}

// The site tour counts as done, so its cover does not sit over the page being measured.
const tourDone = () => {
  try {
    localStorage.setItem('siteTourCompleted', '1');
  } catch {
    // about:blank has no storage.
  }
};

/** A page in a context of its own (a first visit: nothing cached) that reaches only the portal and the service. */
async function freshPage(browser, origin, serviceOrigin, width) {
  const context = await browser.newContext({ viewport: { width, height: 900 }, timezoneId: 'Asia/Kolkata', locale: 'en-IN', reducedMotion: 'reduce' });
  await context.addInitScript(tourDone);
  const page = await context.newPage();
  await page.route((url) => url.origin !== origin && url.origin !== serviceOrigin, (route) => route.abort());
  return { context, page };
}

/** One floor in a fresh page: its wall time and markup, or with `traced` its main-thread CPU only. */
async function floorRun(browser, origin, serviceOrigin, view, width, traced) {
  const { context, page } = await freshPage(browser, origin, serviceOrigin, width);
  // The dashboard's own reads fail, so the page holds only its frame, controls and an error line.
  await page.route('**/api/ipo/**', (route) => route.abort('connectionrefused'));
  await page.goto(`${origin}/dashboard`);
  await page.locator('.ipod-error').waitFor();
  const read = async (status) => {
    const answer = await fetch(`${serviceOrigin}/api/ipo/CurrentUpcomingIPO?limit=100&status=${status}`);
    return (await answer.json()).data.ipos;
  };
  const [open, upcoming] = await Promise.all([read('Open'), read('Upcoming')]);
  // Handed over before the measure starts: the dashboard's measure, too, starts from answers already read.
  await page.evaluate((answers) => {
    window.__floorAnswers = answers;
  }, { open, upcoming });
  const trace = traced ? await startTrace(context, page) : undefined;
  const { ms, elements } = await page.evaluate(drawFloor, { view, rows: FIRST_SLICE[view], measure: FLOOR_MEASURE });
  const cpu = trace ? measureCpuMs(await trace.stop(), FLOOR_MEASURE) : undefined;
  const markup = await page.evaluate(markupOf, { view, rows: FIRST_SLICE[view] });
  await context.close();
  return { ms, cpu, elements, markup };
}

/** The dashboard's main-thread CPU over its measured step, in a fresh page of its own. */
async function tracedDashboardCpu(browser, origin, serviceOrigin, width) {
  const { context, page } = await freshPage(browser, origin, serviceOrigin, width);
  const trace = await startTrace(context, page);
  await page.goto(`${origin}/dashboard`);
  await page.waitForFunction(() => performance.getEntriesByName('ipo-dashboard:list-drawn').length > 0, null, { timeout: 30_000 });
  const cpu = measureCpuMs(await trace.stop(), 'ipo-dashboard:list-drawn');
  await context.close();
  return cpu;
}

async function main() {
  // The local service with its generated set: 100 open, 100 upcoming, 100 closed.
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'vellora-bench-'));
  const { server, origin, service } = await startPortalWithService(uiDir, serviceBinary, ['--data-dir', dataDir, '--generated-ipos', '300']);
  const browser = await launchChromium();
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
      let elements = 0;
      let markup = '';
      const floorMs = [];
      const floorCpu = [];
      let floorElements = 0;
      let floorMarkup = '';
      // Each load of the dashboard is followed by one of the floor, so both see the same spells of load on
      // the machine: run as two blocks, a busy spell during one block moved the ratio by 1x and more. The CPU
      // figures come from loads of their own: streaming a trace out takes the cores the wall figures share.
      for (let run = 0; run < LOADS; run++) {
        const { context, page } = await freshPage(browser, origin, service.origin, width);
        await page.goto(`${origin}/dashboard`);
        await page.waitForFunction(() => performance.getEntriesByName('ipo-dashboard:list-drawn').length > 0, null, { timeout: 30_000 });
        const renderers = rendererPids(process.pid);
        listMs.push(await page.evaluate(() => performance.getEntriesByName('ipo-dashboard:list-drawn')[0].duration));
        elements = await page.evaluate(({ view, rows }) => {
          const items = [...document.querySelectorAll(view === 'list' ? '.ipod-table tbody > tr' : '.ipod-grid > .ipod-card')].slice(0, rows);
          return items.reduce((n, item) => n + 1 + item.querySelectorAll('*').length, 0);
        }, { view, rows: FIRST_SLICE[view] });
        if (run === 0) markup = await page.evaluate(markupOf, { view, rows: FIRST_SLICE[view] });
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
        const floor = await floorRun(browser, origin, service.origin, view, width, false);
        floorMs.push(floor.ms);
        floorElements = floor.elements;
        floorMarkup = floor.markup;
        listCpu.push(await tracedDashboardCpu(browser, origin, service.origin, width));
        floorCpu.push((await floorRun(browser, origin, service.origin, view, width, true)).cpu);
      }
      results[view] = { listMs, keyMs, listCpu, keyCpu, floorMs, floorCpu, elements, floorElements, sameMarkup: markup === floorMarkup };
    }
  } finally {
    await browser.close();
    server.close();
    service.stop();
    rmSync(dataDir, { recursive: true, force: true });
  }

  console.log('dashboard render, local service with 300 generated IPOs (100 open / 100 upcoming / 100 closed), Chromium, reduced motion');
  console.log(machineLine());
  console.log('wall: the page\'s performance measure; cpu: main-thread CPU time of the page over the same step (from a');
  console.log('trace for the list and the floor: it leaves out the time the thread waited for a core; the cpu figure of a');
  console.log('keystroke also holds the input dispatch and the frame that follows it)');
  printRow('figure', 48, ['wall med', 'wall max', 'cpu med', ['target', 7]], ['wall/target  cpu/target']);
  for (const [view, r] of Object.entries(results)) {
    const rows = [
      [`${view} view: answers → list drawn (${LOADS} loads)`, r.listMs, r.listCpu, TARGET_LIST_MS],
      [`${view} view: floor, same rows as plain DOM (${LOADS})`, r.floorMs, r.floorCpu, TARGET_LIST_MS],
      [`${view} view: keystroke → list drawn (${r.keyMs.length} keys)`, r.keyMs, r.keyCpu, TARGET_KEY_MS],
    ];
    for (const [label, xs, cpu, target] of rows) {
      printRow(label, 48, [median(xs), max(xs), median(cpu), [target, 7]], [ratio(median(xs) / target, 10), ratio(median(cpu) / target, 10)]);
    }
  }
  console.log('');
  console.log(`answers → list drawn against the floor (same rows as plain DOM, same run); target at most ${TARGET_FLOOR_RATIO}x the floor and under ${TARGET_LIST_MS} ms`);
  console.log(`${'view'.padEnd(6)} ${'rows'.padStart(4)} ${'elements dash/floor'.padStart(20)} ${'dash ms'.padStart(8)} ${'floor ms'.padStart(8)} ${'wall ratio'.padStart(10)} ${'cpu ratio'.padStart(10)} ${'markup'.padStart(7)}  verdict`);
  for (const [view, r] of Object.entries(results)) {
    const wall = median(r.listMs) / median(r.floorMs);
    const cpu = median(r.listCpu) / median(r.floorCpu);
    const verdict = [
      wall <= TARGET_FLOOR_RATIO ? `within ${TARGET_FLOOR_RATIO}x` : `over ${TARGET_FLOOR_RATIO}x`,
      median(r.listMs) < TARGET_LIST_MS ? `under ${TARGET_LIST_MS} ms` : `over ${TARGET_LIST_MS} ms`,
    ].join(', ');
    console.log(
      `${view.padEnd(6)} ${String(FIRST_SLICE[view]).padStart(4)} ${`${r.elements}/${r.floorElements}`.padStart(20)} ${fmt(median(r.listMs))} ${fmt(median(r.floorMs))} ${`${wall.toFixed(2)}x`.padStart(10)} ${`${cpu.toFixed(2)}x`.padStart(10)} ${(r.sameMarkup ? 'same' : 'differs').padStart(7)}  ${verdict}`,
    );
  }
}

main().catch((error) => {
  console.error(`dashboard-render: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
