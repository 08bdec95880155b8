// The tray icon of the real shell: with an XEmbed tray host (trayer) its menu shows, hides and quits the
// shell and switches start at login; without a host the shell says so and a close still only hides.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { waitFor, windowId, x, closeWindow, sleep, ourWindows, mapState, openMenu } from './lib/shell.mjs';
import { useShell } from './lib/fixture.mjs';

const entryOf = (home) => join(home.home, '.config/autostart/com.northlake.vellora.desktop');
const markerOf = (home) => join(home.dataHome, 'com.northlake.vellora/autostart-initialized');

// The embedded icon: a small window of ours that the tray host reparented into its panel.
const trayIcon = async (display) => (await ourWindows(display)).find((w) => w.width > 1 && w.width <= 64 && w.height <= 64);

// Opens the tray menu with the given mouse button and activates the n-th item (separators are skipped).
async function chooseTrayItem(display, icon, button, n) {
  // A click that lands while the previous menu is still closing is swallowed by it; click again then.
  let menu;
  for (let attempt = 0; attempt < 3 && !menu; attempt++) {
    await x(display, 'xdotool', 'mousemove', '--window', icon.id, '8', '8', 'click', String(button));
    menu = await waitFor(() => openMenu(display), { what: 'the tray menu to open', timeout: 3000 }).catch(() => undefined);
  }
  assert.ok(menu, 'the tray menu opens');
  await x(display, 'xdotool', 'key', ...Array(n).fill('Down'), 'Return');
  await waitFor(async () => !(await openMenu(display)), { what: 'the tray menu to close', timeout: 5000 });
}

describe('with a tray host', () => {
  const context = useShell({ trayHost: true });

  test('the first run enables start at login and writes the marker; the icon sits in the tray', async () => {
    const { display, home, shell } = context;
    assert.ok(!shell.stderr.includes('tray icon could not be created'), shell.stderr);
    assert.equal(readFileSync(markerOf(home), 'utf8'), '1');
    assert.match(readFileSync(entryOf(home), 'utf8'), /^Exec="[^"]*vellora-fixture"$/m);
    assert.ok(await waitFor(() => trayIcon(display), { what: 'the tray icon' }));
  });

  test('Hide and Show Vellora, from left and right clicks', async () => {
    const { display, shell } = context;
    const main = await windowId(display, shell.child.pid);
    const icon = await trayIcon(display);
    await chooseTrayItem(display, icon, 1, 2); // Hide
    await waitFor(async () => (await mapState(display, main)) === 'IsUnMapped', { what: 'the window to hide' });
    await chooseTrayItem(display, icon, 3, 1); // Show Vellora
    await waitFor(async () => (await mapState(display, main)) === 'IsViewable', { what: 'the window to show' });
    assert.equal(await shell.page.evaluate(() => window.fixtureLoaded), true, 'the page kept its state');
  });

  test('Open at Login switches the registration off and on again', async () => {
    const { display, home, shell } = context;
    const icon = await trayIcon(display);
    await chooseTrayItem(display, icon, 1, 3);
    await waitFor(() => !existsSync(entryOf(home)), { what: 'the autostart entry to go' });
    await chooseTrayItem(display, icon, 1, 3);
    await waitFor(() => existsSync(entryOf(home)), { what: 'the autostart entry to return' });
    assert.ok(!shell.stderr.includes('failed to update Open at Login'), shell.stderr);
  });

  test('desktop notifications: granted to the portal, shown from the tray, a click brings the window back', async () => {
    const { display, home, shell } = context;
    const { page } = shell;
    assert.equal(await page.evaluate(() => Notification.requestPermission()), 'granted');
    const main = await windowId(display, shell.child.pid);
    await closeWindow(display, main);
    await waitFor(async () => (await mapState(display, main)) === 'IsUnMapped', { what: 'the window to hide' });
    const before = await ourWindows(display);
    await page.evaluate(() => {
      window.notificationClicked = false;
      const n = new Notification('Bid updated', { body: 'Tata Capital: SUCCESS\nfor 2 lots' });
      n.onclick = () => (window.notificationClicked = true);
    });
    await waitFor(() => home.notifications().length > 0, { what: 'the notification to be presented' });
    assert.deepEqual(home.notifications(), ['Bid updated\tTata Capital: SUCCESS for 2 lots']);
    // The balloon: a new, mapped window of ours.
    const balloon = await waitFor(
      async () => {
        for (const w of await ourWindows(display)) {
          if (!before.some((b) => b.id === w.id) && (await mapState(display, w.id)) === 'IsViewable') return w;
        }
        return undefined;
      },
      { what: 'the notification balloon' },
    );
    await x(display, 'xdotool', 'mousemove', '--window', balloon.id, '20', '20', 'click', '1');
    await waitFor(async () => (await mapState(display, main)) === 'IsViewable', { what: 'the window to come back' });
    await page.waitForFunction(() => window.notificationClicked === true, null, { timeout: 5000 });
  });

  test('Quit ends the process with exit code 0', async () => {
    const { display, shell } = context;
    const icon = await trayIcon(display);
    await shell.browser.close().catch(() => {});
    await chooseTrayItem(display, icon, 1, 4);
    const { code, signal } = await Promise.race([shell.exited, sleep(15000).then(() => ({ code: 'timeout' }))]);
    assert.equal(signal, null);
    assert.equal(code, 0);
  });
});

describe('without a tray host', () => {
  const context = useShell();

  test('the failure line appears, the shell runs on, and closing the window still hides it', async () => {
    const { display, shell } = context;
    assert.ok(
      shell.lines().includes('tray icon could not be created: no system tray is available on this desktop'),
      shell.stderr,
    );
    const id = await windowId(display, shell.child.pid);
    await closeWindow(display, id);
    await waitFor(async () => (await mapState(display, id)) === 'IsUnMapped', { what: 'the window to hide' });
    await sleep(500);
    assert.ok(shell.alive());
  });
});
