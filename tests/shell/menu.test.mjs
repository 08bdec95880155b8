// The menu bar of the real shell: its accelerators and the File menu's Exit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { waitFor, windowId, x, sleep } from './lib/shell.mjs';
import { useShell } from './lib/fixture.mjs';

let main;
const context = useShell({
  async setup({ display, shell }) {
    main = await windowId(display, shell.child.pid);
    await x(display, 'xdotool', 'windowfocus', '--sync', main).catch(() => {});
    await x(display, 'xdotool', 'mousemove', '--window', main, '700', '500', 'click', '1');
  },
});

test('the window carries a menu bar above the 1440 x 900 web view', async () => {
  const { display, shell } = context;
  const { stdout } = await x(display, 'xwininfo', '-id', main);
  const height = Number(/Height: (\d+)/.exec(stdout)[1]);
  assert.ok(height > 900, `window height ${height} leaves no room for a menu bar`);
  assert.deepEqual(await shell.page.evaluate(() => [innerWidth, innerHeight]), [1440, 900]);
});

test('Ctrl+Shift+O opens the public portal in the browser, whatever the window shows', async () => {
  const { display, home } = context;
  await x(display, 'xdotool', 'key', 'ctrl+shift+o');
  await waitFor(() => home.opened().length > 0, { what: 'the opener' });
  // The address of config/vellora.json, which the portal build names the same way.
  const { publicPortalUrl } = JSON.parse(readFileSync(new URL('../../config/vellora.json', import.meta.url), 'utf8'));
  assert.deepEqual(home.opened(), [process.env.VELLORA_PUBLIC_PORTAL_URL || publicPortalUrl]);
});

test('Ctrl+R reloads the page', async () => {
  const { display, shell } = context;
  await shell.page.evaluate(() => (window.beforeReload = true));
  await x(display, 'xdotool', 'key', 'ctrl+r');
  await waitFor(
    async () => (await shell.page.evaluate(() => window.beforeReload === undefined && window.fixtureLoaded === true).catch(() => false)),
    { what: 'the reload' },
  );
});

test('File > Exit ends the process with exit code 0', async () => {
  const { display, shell } = context;
  await shell.browser.close().catch(() => {});
  // "File" is the first title of the menu bar, at its left end.
  await x(display, 'xdotool', 'mousemove', '--window', main, '18', '10', 'click', '1');
  await sleep(500);
  await x(display, 'xdotool', 'key', 'Down', 'Return');
  const { code, signal } = await Promise.race([shell.exited, sleep(15000).then(() => ({ code: 'timeout' }))]);
  assert.equal(signal, null);
  assert.equal(code, 0);
});
