// The product build: the shell carrying the real portal from ui/ starts it from the asset origin.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { productShell } from './lib/shell.mjs';
import { useShell } from './lib/fixture.mjs';

const context = useShell({ binary: productShell, ready: null });

test('the embedded portal renders into #root and reads its own version.json', async () => {
  const { shell } = context;
  const { page } = shell;
  assert.equal(page.url().split('#')[0].startsWith('vellora://app/'), true, page.url());
  await page.waitForFunction(() => document.querySelector('#root')?.childElementCount > 0, null, { timeout: 20000 });
  const version = await page.evaluate(async () => {
    const r = await fetch('/version.json', { cache: 'no-store' });
    return { type: r.headers.get('content-type'), body: await r.text() };
  });
  assert.equal(version.type, 'application/json');
  assert.doesNotThrow(() => JSON.parse(version.body));
  assert.equal(await page.evaluate(() => document.querySelectorAll('#vellora-desktop-shell').length), 1);
});
