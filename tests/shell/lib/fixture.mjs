// The common start and stop of the shell tests, as node:test hooks: one X server per test file, a fresh
// home, optionally a tray host, and the shell driven over CDP. Each returns an object whose fields are
// filled in by the `before` hook and cleaned up by the `after` hook.
import { before, after } from 'node:test';
import { startDisplay, startTrayHost, makeHome, launch } from './shell.mjs';

// Only the X server, for files that start their shells themselves.
export function useDisplay() {
  const context = {};
  before(async () => {
    context.display = await startDisplay();
  });
  after(async () => {
    await context.display?.stop();
  });
  return context;
}

// An X server, a home and one running shell. `ready` runs on the page before the tests (the fixture
// portal's script marks itself loaded; pass null for other pages); `setup(context)` then runs in the same
// hook (node:test does not promise that a file's later top-level hook waits for this one).
export function useShell({ trayHost = false, binary, env, ready = () => window.fixtureLoaded === true, setup } = {}) {
  const context = {};
  before(async () => {
    context.display = await startDisplay();
    if (trayHost) context.trayHost = await startTrayHost(context.display);
    context.home = makeHome();
    context.shell = await launch({ display: context.display, home: context.home, binary, env });
    if (ready) await context.shell.page.waitForFunction(ready);
    if (setup) await setup(context);
  });
  after(async () => {
    await context.shell?.stop?.();
    await context.trayHost?.stop();
    await context.display?.stop();
    context.home?.remove();
  });
  return context;
}
