// The window `main`: size limits, the asset origin, the page patch, the context menu, printing and the
// close rule.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { waitFor, windowId, x, closeWindow, openMenu, sleep } from './lib/shell.mjs';
import { useShell } from './lib/fixture.mjs';

// Printing goes to this file instead of the system's print dialog (the test-only setting).
const printFolder = mkdtempSync(join(tmpdir(), 'vellora-print-'));
const printed = join(printFolder, 'printed.pdf');
const context = useShell({ env: { VELLORA_PRINT_TO_PDF: printed } });

// A service stand-in on loopback that answers with what it was sent, allowing the asset origin.
let echo;
before(async () => {
  echo = createServer((req, res) => {
    const cors = {
      'access-control-allow-origin': 'vellora://app',
      'access-control-allow-methods': 'POST',
      'access-control-allow-headers': 'content-type',
    };
    if (req.method === 'OPTIONS') {
      res.writeHead(204, cors);
      res.end();
      return;
    }
    let body = '';
    req.on('data', (d) => (body += d));
    req.on('end', () => {
      res.writeHead(200, { ...cors, 'content-type': 'text/plain' });
      res.end(`${req.method} ${body}`);
    });
  });
  await new Promise((r) => echo.listen(0, '127.0.0.1', r));
});
after(() => {
  echo?.close();
  rmSync(printFolder, { recursive: true, force: true });
});

test('the embedded index.html opens from the asset origin at 1440 x 900 and cannot shrink below 1024 x 680', async () => {
  const { display, shell } = context;
  const { page } = shell;
  assert.equal(page.url(), 'vellora://app/index.html');
  assert.deepEqual(await page.evaluate(() => [innerWidth, innerHeight]), [1440, 900]);
  assert.equal(await page.title(), 'Vellora fixture');

  const id = await windowId(display, shell.child.pid);
  assert.ok(id, 'the shell has a visible X window');
  const { stdout } = await x(display, 'xwininfo', '-id', id);
  const size = [/Width: (\d+)/.exec(stdout)[1], /Height: (\d+)/.exec(stdout)[1]];
  await x(display, 'xdotool', 'windowsize', id, '600', '400');
  await waitFor(async () => (await page.evaluate(() => innerWidth)) !== 1440, { what: 'a resize', timeout: 5000 }).catch(() => {});
  // The X window itself may be made smaller (no window manager enforces hints here); the web view is not.
  assert.deepEqual(await page.evaluate(() => [innerWidth, innerHeight]), [1024, 680]);
  await x(display, 'xdotool', 'windowsize', id, ...size);
  await waitFor(async () => (await page.evaluate(() => innerWidth)) === 1440, { what: 'the size to return' });
});

test('asset requests: version.json by fetch, page paths answer the HTML document, types by content', async () => {
  const { shell } = context;
  const answers = await shell.page.evaluate(async () => {
    const get = async (path) => {
      const r = await fetch(path);
      return { status: r.status, type: r.headers.get('content-type'), text: await r.text(), url: r.url };
    };
    return {
      version: await get('/version.json'),
      edit: await get('/accounts/edit/12'),
      template: await get('/Vellora%5FAccounts%5FSampleFile.xlsx'),
      css: await get('/assets/app.css/'),
      xml: await get('/sitemap.xml'),
    };
  });
  assert.equal(answers.version.status, 200);
  assert.equal(answers.version.type, 'application/json');
  assert.deepEqual(JSON.parse(answers.version.text), { buildId: 'fixture-1' });
  assert.equal(answers.version.url, 'vellora://app/version.json');
  assert.equal(answers.edit.type, 'text/html');
  assert.match(answers.edit.text, /<title>Vellora fixture<\/title>/);
  assert.equal(answers.template.type, 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet');
  assert.equal(answers.css.type, 'text/css');
  assert.equal(answers.xml.type, 'text/xml');
});

test('requests with a body leave the asset origin intact: a POST with a body and a Request object', async () => {
  const { shell } = context;
  const url = `http://127.0.0.1:${echo.address().port}/echo`;
  const answers = await shell.page.evaluate(async (target) => {
    const text = async (response) => (await response).text();
    return {
      body: await text(fetch(target, { method: 'POST', body: 'amount=15000' })),
      request: await text(fetch(new Request(target, { method: 'POST', body: 'from a Request', headers: { 'content-type': 'text/plain' } }))),
      own: await text(fetch('/version.json')),
    };
  }, url);
  assert.deepEqual(answers, { body: 'POST amount=15000', request: 'POST from a Request', own: '{"buildId":"fixture-1"}' });
});

test('the page patch: one style element after a reload, the decorative pointer query is false', async () => {
  const { shell } = context;
  const { page } = shell;
  await page.reload();
  await page.waitForFunction(() => window.fixtureLoaded === true);
  const state = await page.evaluate(() => ({
    styles: document.querySelectorAll('#vellora-desktop-shell').length,
    css: document.getElementById('vellora-desktop-shell').textContent,
    theme: document.documentElement.dataset.theme,
    scheme: document.documentElement.style.colorScheme,
    background: getComputedStyle(document.body).backgroundColor,
    decorative: matchMedia('(pointer: fine) and (hover: hover)').matches,
    decorativeMedia: matchMedia('(pointer: fine) and (hover: hover)').media,
    finePointer: matchMedia('(pointer: fine)').matches,
    realFinePointer: window.__velloraRealFine,
    dark: matchMedia('(prefers-color-scheme: dark)').matches,
    flag: window.__velloraDesktopShellPatch,
    early: window.patchEarly,
  }));
  assert.equal(state.styles, 1);
  // The fixture's first script (in the head, before any style sheet) already saw the light background.
  assert.deepEqual(state.early, { attached: true, background: 'rgb(247, 247, 244)' });
  assert.ok(state.css.startsWith('html,body,#root{background-color:#f7f7f4;}.custom-cursor,'));
  assert.equal(state.theme, 'light');
  assert.equal(state.scheme, 'light');
  assert.equal(state.background, 'rgb(247, 247, 244)');
  assert.equal(state.decorative, false);
  assert.equal(state.decorativeMedia, '(pointer: fine) and (hover: hover)');
  assert.equal(state.dark, false);
  assert.equal(state.flag, true);
  // (pointer: fine) alone reaches the engine: its answer equals the CSS media query's own.
  const cssFine = await page.evaluate(() => {
    const probe = document.createElement('style');
    probe.textContent = '@media (pointer: fine) { #title { outline-style: dotted } }';
    document.head.append(probe);
    const fine = getComputedStyle(document.getElementById('title')).outlineStyle === 'dotted';
    probe.remove();
    return fine;
  });
  assert.equal(state.finePointer, cssFine);
});

test('the page\'s console stays in the page: nothing of it on standard error', async () => {
  const { shell } = context;
  await shell.page.evaluate(() => console.error('one more error'));
  await sleep(500);
  for (const text of ['Vellora App loaded - Ready!', 'fixture error line', 'one more error', 'at a stack frame']) {
    assert.ok(!shell.stderr.includes(text), shell.stderr);
  }
  assert.deepEqual(shell.lines().filter((line) => line.startsWith('js:')), []);
});

test('the context menu offers editing and, on a link, its address; nothing else', async () => {
  const { display, shell } = context;
  const { page } = shell;
  const main = await windowId(display, shell.child.pid);
  const { stdout } = await x(display, 'xwininfo', '-id', main);
  const [windowHeight, innerHeight] = [Number(/Height: (\d+)/.exec(stdout)[1]), await page.evaluate(() => innerHeight)];
  const link = await page.evaluate(() => {
    const box = document.querySelector('#context-link').getBoundingClientRect();
    return { x: Math.round(box.left + 10), y: Math.round(box.top + box.height / 2) };
  });
  // The web view sits below the menu bar.
  await x(display, 'xdotool', 'mousemove', '--window', main, String(link.x), String(link.y + windowHeight - innerHeight), 'click', '3');
  await waitFor(() => openMenu(display), { what: 'the context menu' });
  // The last item on a link is its address; the engine's own menu would end with page items instead.
  await x(display, 'xdotool', 'key', 'Up', 'Return');
  await waitFor(async () => !(await openMenu(display)), { what: 'the context menu to close' });
  await page.evaluate(() => document.querySelector('#paste-here').focus());
  await x(display, 'xdotool', 'windowfocus', '--sync', main).catch(() => {});
  await x(display, 'xdotool', 'key', 'ctrl+v');
  await page.waitForFunction(() => document.querySelector('#paste-here').value !== '', null, { timeout: 5000 });
  assert.equal(await page.evaluate(() => document.querySelector('#paste-here').value), 'https://outside.example/context?x=1');
});

test('window.print() prints the page: here into a PDF file through the test setting', async () => {
  const { shell } = context;
  await shell.page.evaluate(() => setTimeout(() => window.print(), 0));
  await waitFor(() => shell.lines().includes(`printed to ${printed}`), { what: 'the print', timeout: 30000 });
  assert.ok(existsSync(printed));
  const pdf = readFileSync(printed).toString('latin1');
  assert.ok(pdf.startsWith('%PDF-'), pdf.slice(0, 20));
  assert.match(pdf, /\/Type\s*\/Page\b/);
  assert.ok(pdf.trimEnd().endsWith('%%EOF'));
});

test('a close request hides the window and the process stays', async () => {
  const { display, shell } = context;
  const id = await windowId(display, shell.child.pid);
  assert.ok(id);
  await closeWindow(display, id);
  await waitFor(async () => (await windowId(display, shell.child.pid)) === undefined, {
    what: 'the window to hide',
  });
  await new Promise((r) => setTimeout(r, 1000));
  assert.ok(shell.alive(), 'the process keeps running');
  assert.equal(await shell.page.evaluate(() => window.fixtureLoaded), true);
});
