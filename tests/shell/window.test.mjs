// The window `main`: size limits, the asset origin, the page patch and the close rule.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor, windowId, x, closeWindow } from './lib/shell.mjs';
import { useShell } from './lib/fixture.mjs';

const context = useShell();

test('the embedded index.html opens from the asset origin at 1440 x 900 and cannot shrink below 1024 x 680', async () => {
  const { display, shell } = context;
  const { page } = shell;
  assert.equal(page.url(), 'vellora://app/index.html');
  assert.deepEqual(await page.evaluate(() => [innerWidth, innerHeight]), [1440, 900]);
  assert.equal(await page.title(), 'Vellora fixture');

  const id = await windowId(display, shell.child.pid);
  assert.ok(id, 'the shell has a visible X window');
  await x(display, 'xdotool', 'windowsize', id, '600', '400');
  await waitFor(async () => (await page.evaluate(() => innerWidth)) !== 1440, { what: 'a resize', timeout: 5000 }).catch(() => {});
  // The X window itself may be made smaller (no window manager enforces hints here); the web view is not.
  assert.deepEqual(await page.evaluate(() => [innerWidth, innerHeight]), [1024, 680]);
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
  }));
  assert.equal(state.styles, 1);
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
