// Start address rules (VELLORA_DESKTOP_URL) and storage that survives a restart.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { makeHome, launch } from './lib/shell.mjs';
import { useDisplay } from './lib/fixture.mjs';

const context = useDisplay();
let server;
let origin;

before(async () => {
  // A stand-in for a staging portal on loopback.
  server = createServer((req, res) => {
    res.writeHead(200, { 'content-type': 'text/html' });
    res.end('<!doctype html><html><head><title>Staging</title></head><body><p id="staging">staging</p></body></html>');
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  origin = `http://127.0.0.1:${server.address().port}`;
});

after(() => {
  server?.close();
});

test('VELLORA_DESKTOP_URL: blank opens the embedded portal; a padded address opens trimmed, with the patch', async (t) => {
  const cases = [
    { value: ' \t ', url: 'vellora://app/index.html' },
    { value: `   ${origin}/start  `, url: `${origin}/start` },
  ];
  for (const c of cases) {
    await t.test(JSON.stringify(c.value), async () => {
      const home = makeHome();
      const shell = await launch({ display: context.display, home, env: { VELLORA_DESKTOP_URL: c.value } });
      try {
        await shell.page.waitForFunction(() => document.readyState === 'complete');
        assert.equal(shell.page.url(), c.url);
        assert.equal(await shell.page.evaluate(() => document.querySelectorAll('#vellora-desktop-shell').length), 1);
        // Desktop notifications belong to the portal the window was started on, embedded or named.
        const permission = await shell.page.evaluate(() => Notification.requestPermission());
        assert.equal(permission, 'granted');
        assert.ok(existsSync(join(home.dataHome, 'com.northlake.vellora/webview')));
      } finally {
        await shell.stop();
        home.remove();
      }
    });
  }
});

test('VELLORA_DESKTOP_URL that is not an absolute URL stops the start-up with exit code 101 and no window', async () => {
  const home = makeHome();
  try {
    const shell = await launch({ display: context.display, home, env: { VELLORA_DESKTOP_URL: '  staging.vellora.in/portal ' } });
    const { code } = await shell.exited;
    assert.equal(code, 101);
    assert.ok(shell.lines().includes('error while building Vellora desktop: relative URL without a base'), shell.stderr);
    assert.equal(shell.page, undefined);
  } finally {
    home.remove();
  }
});

test('a localStorage value written in one run is read in the next', async () => {
  const home = makeHome();
  try {
    const first = await launch({ display: context.display, home });
    await first.page.waitForFunction(() => window.fixtureLoaded === true);
    await first.page.evaluate(() => localStorage.setItem('currentPage', 'bids'));
    await first.stop();
    assert.equal((await first.exited).code, 0, 'a termination signal ends the shell cleanly');

    const second = await launch({ display: context.display, home });
    try {
      await second.page.waitForFunction(() => window.fixtureLoaded === true);
      assert.equal(await second.page.evaluate(() => localStorage.getItem('currentPage')), 'bids');
    } finally {
      await second.stop();
    }
  } finally {
    home.remove();
  }
});
