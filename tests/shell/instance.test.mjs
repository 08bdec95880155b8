// One shell per user: a second start brings the running window to the front and ends with 0, so no second
// process ever writes the same web storage.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launch, waitFor, windowId, closeWindow, mapState, ourWindows, sleep } from './lib/shell.mjs';
import { useShell } from './lib/fixture.mjs';

const context = useShell();

test('a second start shows the hidden window of the first and ends with exit code 0', async () => {
  const { display, home, shell } = context;
  await shell.page.evaluate(() => localStorage.setItem('currentPage', 'bids'));
  const main = await windowId(display, shell.child.pid);
  await closeWindow(display, main);
  await waitFor(async () => (await mapState(display, main)) === 'IsUnMapped', { what: 'the window to hide' });

  const second = await launch({ display, home, connect: false });
  const { code, signal } = await Promise.race([second.exited, sleep(20000).then(() => ({ code: 'timeout' }))]);
  assert.equal(signal, null);
  assert.equal(code, 0, second.stderr);
  await waitFor(async () => (await mapState(display, main)) === 'IsViewable', { what: 'the first window to show' });
  assert.ok(shell.alive());
  assert.equal(await shell.page.evaluate(() => localStorage.getItem('currentPage')), 'bids');
  // Still one main window (the only large window of ours).
  const large = (await ourWindows(display)).filter((w) => w.width >= 1024 && (w.height >= 680));
  assert.equal(large.length, 1);
});

test('after the first shell has ended, the next start runs normally', async () => {
  const { display, home, shell } = context;
  await shell.stop();
  const next = await launch({ display, home });
  try {
    await next.page.waitForFunction(() => window.fixtureLoaded === true);
    assert.equal(await next.page.evaluate(() => localStorage.getItem('currentPage')), 'bids');
  } finally {
    await next.stop();
  }
});
