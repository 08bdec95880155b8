// Navigation policy, new windows and downloads in the real shell: outside addresses go to the opener
// (a recording stand-in, VELLORA_OPENER_COMMAND), the page stays, downloads land in ~/Downloads.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { makeHome, launch, waitFor, sleep } from './lib/shell.mjs';
import { useShell } from './lib/fixture.mjs';

const context = useShell();

test('links to outside sites and mail go to the opener; the page stays; local files do nothing', async () => {
  const { home, shell } = context;
  const { page } = shell;
  // Playwright's own click helpers need a newer engine than Qt 6.4's; the DOM click is the same activation.
  const click = (selector) => page.evaluate((s) => document.querySelector(s).click(), selector);
  await click('#outside');
  await click('#mail');
  await click('#local-file');
  await waitFor(() => home.opened().length >= 2, { what: 'the opener to be called' });
  await sleep(500);
  // Each address starts its own opener process, and two processes may record in either order.
  assert.deepEqual([...home.opened()].sort(), ['https://outside.example/page?x=1', 'mailto:help@vellora.in']);
  // The opener inherits none of the shell's open files (web storage, engine sockets).
  assert.deepEqual(home.openerFds(), []);
  assert.equal(page.url(), 'vellora://app/index.html');
  assert.equal(await page.evaluate(() => window.fixtureLoaded), true, 'the document was not replaced');
  // Navigations inside the asset origin stay in the window.
  await page.evaluate(() => location.assign('/accounts/edit/12'));
  await page.waitForFunction(() => location.pathname === '/accounts/edit/12' && window.fixtureLoaded === true);
  assert.equal(home.opened().length, 2);
});

test('frames and scripts hand nothing to the desktop behind the policy; unserved schemes are dropped', async () => {
  const { home, shell } = context;
  const { page } = shell;
  await page.evaluate(() => location.assign('/index.html'));
  await page.waitForFunction(() => location.pathname === '/index.html' && window.fixtureLoaded === true);
  const before = home.opened().length;
  await page.evaluate(() => {
    const frame = (src) => {
      const f = document.createElement('iframe');
      f.src = src;
      document.body.append(f);
    };
    // Same-origin frames with schemes a frame must not load.
    for (const src of ['ssh://evil.example', 'mailto:help@vellora.in', 'tel:+911234567890', 'ipc://localhost/x']) frame(src);
    // A data: frame that makes frames of its own.
    const inner = ['smb://evil.example/share', 'ms-settings:privacy', 'vscode://file/etc/passwd'];
    frame(`data:text/html,<script>for (const u of ${JSON.stringify(inner)}) { const f = document.createElement("iframe"); f.src = u; document.body.append(f); }</script>`);
    // The main frame, by script, link, form and refresh, to schemes nothing serves here.
    const link = document.createElement('a');
    link.href = 'ipc://localhost/link';
    document.body.append(link);
    link.click();
    const form = document.createElement('form');
    form.action = 'asset://localhost/form';
    document.body.append(form);
    form.submit();
    const refresh = document.createElement('meta');
    refresh.httpEquiv = 'refresh';
    refresh.content = '0;url=ipc://localhost/refresh';
    document.head.append(refresh);
    location.href = 'ipc://localhost/script';
  });
  await sleep(3000);
  assert.deepEqual(home.systemOpened(), [], 'nothing reached the system URL handler');
  assert.equal(home.opened().length, before, 'nothing went to the opener');
  assert.equal(page.url(), 'vellora://app/index.html');
  assert.equal(await page.evaluate(() => window.fixtureLoaded), true, 'the document was not replaced');
  // The main frame's own mail and phone links still go out, through the opener, by script too.
  await page.evaluate(() => (location.href = 'tel:+911234567890'));
  await waitFor(() => home.opened().length > before, { what: 'the opener' });
  assert.deepEqual(home.opened().slice(before), ['tel:+911234567890']);
  assert.deepEqual(home.systemOpened(), []);
});

test('the asset scheme serves only the portal\'s own host', async () => {
  const { shell } = context;
  const { page } = shell;
  const answers = await page.evaluate(async () => {
    const image = (src) =>
      new Promise((resolve) => {
        const img = new Image();
        img.onload = () => resolve('loaded');
        img.onerror = () => resolve('failed');
        img.src = src;
      });
    const xhr = (url) =>
      new Promise((resolve) => {
        const request = new XMLHttpRequest();
        request.open('GET', url);
        request.onload = () => resolve(`status ${request.status}`);
        request.onerror = () => resolve('failed');
        request.send();
      });
    return {
      own: await image('vellora://app/favicon.png'),
      other: await image('vellora://evil.example/favicon.png'),
      otherXhr: await xhr('vellora://evil.example/version.json'),
    };
  });
  assert.deepEqual(answers, { own: 'loaded', other: 'failed', otherXhr: 'failed' });
  // A navigation to another host of the scheme is dropped; the page stays.
  await page.evaluate(() => (location.href = 'vellora://evil.example/index.html'));
  await sleep(1000);
  assert.equal(page.url(), 'vellora://app/index.html');
});

test('window.open never opens a window: an https address goes to the opener, others do nothing', async () => {
  const { display, home } = context;
  const other = makeHome();
  // The page asks at start, before the driver attaches (see the fixture's script).
  const opening = await launch({
    display,
    home: other,
    connect: false,
    env: { VELLORA_DESKTOP_URL: 'vellora://app/index.html#open-windows' },
  });
  try {
    await waitFor(() => other.opened().length >= 1, { what: 'the opener to be called' });
    await opening.connect();
    await opening.page.waitForFunction(() => Array.isArray(window.openResults));
    // The engine may hand the script a window object before the request is refused; what matters is that
    // no window exists and the page carries on.
    assert.equal(await opening.page.evaluate(() => window.openResults.length), 3);
    await sleep(500);
    assert.deepEqual(other.opened(), ['https://news.example/story']);
    assert.equal(opening.browser.contexts()[0].pages().length, 1, 'no new window');
    assert.equal(opening.page.url(), 'vellora://app/index.html#open-windows');
  } finally {
    await opening.stop();
    other.remove();
  }
});

test('a blob: download keeps the name the page gave it; the template keeps its own name', async () => {
  const { home, shell } = context;
  const { page } = shell;
  const save = (name) =>
    page.evaluate((fileName) => {
      const url = URL.createObjectURL(new Blob(['a,b\n1,2\n'], { type: 'text/csv' }));
      const a = document.createElement('a');
      a.href = url;
      if (fileName !== null) a.download = fileName;
      document.body.append(a);
      a.click();
      a.remove();
      return url;
    }, name);
  const named = await save('accounts.csv');
  const saved = join(home.downloads, 'accounts.csv');
  await waitFor(() => shell.lines().includes(`downloaded ${named} to ${saved}`), { what: 'the download line' });
  assert.equal(readFileSync(saved, 'utf8'), 'a,b\n1,2\n');

  // A name that tries to leave the Downloads folder is cut down to its last part.
  const climbing = await save('../../escape.csv');
  const inside = join(home.downloads, 'escape.csv');
  await waitFor(() => shell.lines().includes(`downloaded ${climbing} to ${inside}`), { what: 'the escape line' });

  // Without a name the engine would offer the blob's id; the file is called "download" instead.
  const unnamed = await save(null);
  const plain = join(home.downloads, 'download');
  await waitFor(() => shell.lines().includes(`downloaded ${unnamed} to ${plain}`), { what: 'the unnamed line' });

  await page.evaluate(() => document.querySelector('#template').click());
  const template = join(home.downloads, 'Vellora_Accounts_SampleFile.xlsx');
  await waitFor(
    () => shell.lines().includes(`downloaded vellora://app/Vellora_Accounts_SampleFile.xlsx to ${template}`),
    { what: 'the template download line' },
  );
  assert.ok(existsSync(template));
  assert.equal(readFileSync(template).subarray(0, 2).toString(), 'PK');
});
